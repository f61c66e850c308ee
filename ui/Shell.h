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
//   ui/LogView   the main log: every line, two bytes a press (TLogSink)
//   ui/RunView   the status report's text view (TLogSink)

#include "engine/climb.h"
#include "engine/random.h"
#include "ui/Odds.h"
#include "ui/Settings.h"
#include "ui/Status.h"
#include "ui/Unit1.h"

#include <memory>

namespace korvex {

class AppShell {
public:
    explicit AppShell(TRandom& random = default_random());
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    TForm1& form1() { return *form1_; }
    TForm2& form2() { return *form2_; }
    TForm3& form3() { return *form3_; }
    // Null until the odds window is first opened.
    ui::OddsWindow* odds_window() { return odds_window_.get(); }
    const TClimbTracker& climbs() const { return *climbs_; }

    int run();

private:
    // Made in the constructor's body, after the look they all use is applied.
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TClimbTracker> climbs_;
    // Built when first opened; after the window it is a child of, so it goes
    // first at exit.
    std::unique_ptr<ui::OddsWindow> odds_window_;

    void Action_OddsExecute();
    void refresh_odds();
};

} // namespace korvex
