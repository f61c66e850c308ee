#pragma once
// The main window: the dark enchant log, the Enchant button with its Enter
// and Space shortcuts, the progress bar towards the maximum level, and the
// buttons for Clear, Status, Settings and Exit. It owns the simulation state.

#include "engine/press/auto_run.h"
#include "engine/press/press.h"
#include "engine/press/random.h"
#include "engine/press/state.h"
#include "ui/MessageBox.h"
#include "ui/SaveDialog.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QAction;
class QGroupBox;
class QKeyEvent;
class QProgressBar;
class QToolButton;

namespace korvex {

namespace ui {
class FindBar;
class LogView;
} // namespace ui

class TForm1 final : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(TRandom& random = default_random(), QWidget* parent = nullptr);

    TEnchantState& state() { return state_; }
    const TEnchantState& state() const { return state_; }

    // Where files are saved and what went wrong, shared by Save log… and
    // Export climbs…; tests answer both.
    ui::SaveDialog& save_dialog() { return save_dialog_; }
    ui::MessageBox& message_box() { return message_box_; }
    ui::FindBar& find_bar() { return *find_bar_; }
    void Action_SaveLogExecute();

    // Told of every press, by Enchant or by auto-run alike, right after it:
    // the level it started from and the state after it. The shell keeps its
    // figures over the presses (climbs, fairness) from here.
    using PressHook = std::function<void(std::uint16_t levelBefore, const TEnchantState& after)>;
    void set_press_hook(PressHook hook) { press_hook_ = std::move(hook); }

    // Presses Enchant up to `count` times, each exactly as a click does,
    // telling `run` of each and stopping early once its goal is met; the log,
    // the bar and pressesMade follow once, after the last. Returns the
    // presses made.
    std::uint64_t press_batch(std::uint64_t count, TAutoRun& run);

    // The session as it started: the log cleared and the opening text shown,
    // the counters, the record and the level at zero; the settings stay.
    void restart_session();

    // The bar shows the progress towards the maximum in force now, as after
    // a press: for rules stored between presses.
    void refresh_progress();

Q_SIGNALS:
    void statusRequested();
    void settingsRequested();
    void oddsRequested();
    void exportClimbsRequested();
    void autoRunRequested();
    void rulesRequested();
    void recordsRequested();
    // After a press by hand or a batch of them: what shows the presses'
    // figures refreshes.
    void pressesMade();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void Btn_EnchantClick();
    std::uint16_t press(); // the one press routine; returns the level before
    void Btn_ClearClick();
    void Btn_ExitClick();
    bool RichEdit1KeyPress(const QKeyEvent& key);
    void show_progress(int percent);
    void show_find_bar(bool shown);

    TRandom& random_;
    TEnchantState state_;
    QGroupBox* GroupBox1;
    ui::LogView* log_view_; // the log, "RichEdit1" to find it by
    QProgressBar* ProgressBar1;
    QToolButton* Btn_Enchant;
    QToolButton* Btn_Clear;
    QToolButton* Btn_Status;
    QToolButton* Btn_Settings;
    QToolButton* Btn_Exit;
    // Ctrl+O; also in the context menus of the log and the progress bar.
    QAction* Action_Odds;
    // The log as a record: find (Ctrl+F, F3, Shift+F3), Save log… (Ctrl+S)
    // and Export climbs… (Ctrl+E); all but F3 and Shift+F3 also in the log's menu.
    ui::FindBar* find_bar_;
    QAction* Action_Find;
    QAction* Action_FindNext;
    QAction* Action_FindPrevious;
    QAction* Action_SaveLog;
    QAction* Action_ExportClimbs;
    QAction* Action_AutoRun; // F5
    QAction* Action_Rules;   // Ctrl+K; also in the log's menu
    // Ctrl+Shift+R (Ctrl+R is the status window's Reset, which it would
    // make ambiguous there); also in the log's menu.
    QAction* Action_Records;
    ui::SaveDialog save_dialog_;
    ui::MessageBox message_box_;
    PressHook press_hook_;
};

} // namespace korvex
