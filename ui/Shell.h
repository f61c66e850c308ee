#pragma once
// Start-up and the event loop. Construct once a QApplication exists:
//
//   QApplication app(argc, argv);
//   korvex::AppShell shell;     // the look, then Form1 (with the opening
//                               // text), then Form2 and Form3, hidden
//   return shell.run();         // shows Form1 and runs until it closes
//
//   ui/Unit1     TForm1, the main window with the log; owns TEnchantState
//   ui/Status    TForm2, the status snapshot
//   ui/Settings  TForm3, the settings fields (rules in TSettingsEditor)
//   ui/Odds      ui::OddsWindow, the odds of a climb; built when first opened
//   ui/AutoRun   ui::AutoRunWindow, presses made for the user; built when first opened
//   ui/Rules     ui::RulesWindow, the rulebook to put in force; built when first opened
//   ui/Records   ui::RecordsWindow, a player's records against the stated odds; built when first opened
//   ui/log/      the main log: its view, layouts, selection and reader
//                interface over engine/log_history (two bytes a press)
//   ui/RunView   the status report's text view (TLogSink)

#include "engine/press/random.h"
#include "engine/rules/rulebook.h"
#include "engine/session/climb.h"
#include "engine/session/session.h"
#include "ui/AutoRun.h"
#include "ui/Odds.h"
#include "ui/Rules.h"
#include "ui/Records.h"
#include "ui/Settings.h"
#include "ui/Status.h"
#include "ui/Unit1.h"

#include <functional>
#include <memory>

namespace korvex {

class AppShell {
public:
    // Replay starts the process's generator over from its seed.
    explicit AppShell(TRandom& random = default_random());
    // `restart_random` starts `random` over from its seed, for Replay.
    AppShell(TRandom& random, std::function<void()> restart_random);
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    TForm1& form1() { return *form1_; }
    TForm2& form2() { return *form2_; }
    TForm3& form3() { return *form3_; }
    // Null until the odds window is first opened.
    ui::OddsWindow* odds_window() { return odds_window_; }
    ui::AutoRunWindow* auto_run_window() { return auto_run_window_; }
    ui::RulesWindow* rules_window() { return rules_window_; }
    ui::RecordsWindow* records_window() { return records_window_; }
    const TClimbTracker& climbs() const { return *climbs_; }
    TSession& session() { return *session_; }

    int run();

    // Export climbs…, from the main window's key and the log's menu, or
    // from any window that offers it (the box asks over `parent`).
    void Action_ExportClimbsExecute(QWidget* parent = nullptr);

    // Replay: the session starts over from its seed. The log is cleared and
    // shows the opening text, the counters, the record and the level go to
    // zero, the climbs are forgotten; the settings stay as they are. The same
    // presses then write the same log, line for line.
    void Action_ReplayExecute();

    // Puts a rulebook in force, as storing the settings does: the counters
    // and the record go back to zero, the level stays, and every window
    // that shows the rules shows these. Null brings back the classic rules
    // the settings make. The rulebook must be valid (rules_error empty).
    void store_rules(std::shared_ptr<const TRulebook> rules);

private:
    // Made in the constructor's body, after the look they all use is applied.
    // The shell owns the main window; the main window owns the tool windows,
    // as their Qt parent, and takes them with it.
    std::unique_ptr<TForm1> form1_;
    TForm2* form2_ = nullptr;
    TForm3* form3_ = nullptr;
    ui::OddsWindow* odds_window_ = nullptr;        // built when first opened
    ui::AutoRunWindow* auto_run_window_ = nullptr; // built when first opened
    ui::RulesWindow* rules_window_ = nullptr;      // built when first opened
    ui::RecordsWindow* records_window_ = nullptr;  // built when first opened
    std::unique_ptr<TClimbTracker> climbs_;
    std::unique_ptr<TSession> session_;

    std::function<void()> restart_random_;

    void Action_OddsExecute();
    void Action_AutoRunExecute();
    void Action_RulesExecute();
    void Action_RecordsExecute();
    // Every press, by hand or by auto-run, right after it: what the shell
    // keeps over the presses follows here, in the same few steps for each.
    void press_recorded(std::uint16_t level_before, const TEnchantState& after);
    // What follows stored settings, from the settings window or the odds
    // window's "Store B as settings".
    void settings_stored();
    void refresh_odds();
};

} // namespace korvex
