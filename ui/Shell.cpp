#include "ui/Shell.h"

#include "ui/ClimbExport.h"
#include "ui/Look.h"

#include <QApplication>

#include <utility>

namespace korvex {

// The tool windows are children of the main window: they stay in front of
// it and share its taskbar button.
AppShell::AppShell(TRandom& random)
    : AppShell(random, [] { seed_default_random(default_random_seed()); })
{}

AppShell::AppShell(TRandom& random, std::function<void()> restart_random)
    : restart_random_(std::move(restart_random))
{
    ui::apply_look(); // the title, style, font and icon every window takes on
    form1_ = std::make_unique<TForm1>(random);
    form2_ = new TForm2(form1_->state(), form1_.get());
    form3_ = new TForm3(form1_->state(), form1_.get());
    climbs_ = std::make_unique<TClimbTracker>(form1_->state());
    session_ = std::make_unique<TSession>(form1_->state());
    QObject::connect(form1_.get(), &TForm1::statusRequested, form2_, &TForm2::present);
    QObject::connect(form1_.get(), &TForm1::settingsRequested, form3_, &TForm3::present);

    // The climb count and the session's fairness follow every press, stored
    // settings and Reset, and the odds window shows them while open: after
    // each press by hand, after each batch of an auto-run.
    form1_->set_press_hook([this](std::uint16_t before, const TEnchantState& after) {
        press_recorded(before, after);
    });
    QObject::connect(form1_.get(), &TForm1::pressesMade, form1_.get(), [this] { refresh_odds(); });
    QObject::connect(form3_, &TForm3::settingsStored, form1_.get(), [this] { settings_stored(); });
    QObject::connect(form2_, &TForm2::countersReset, form1_.get(), [this] {
        climbs_->reset();
        session_->reset();
        refresh_odds();
    });
    QObject::connect(form1_.get(), &TForm1::oddsRequested, form1_.get(),
                     [this] { Action_OddsExecute(); });
    QObject::connect(form1_.get(), &TForm1::exportClimbsRequested, form1_.get(),
                     [this] { Action_ExportClimbsExecute(); });
    QObject::connect(form1_.get(), &TForm1::autoRunRequested, form1_.get(),
                     [this] { Action_AutoRunExecute(); });
    QObject::connect(form1_.get(), &TForm1::rulesRequested, form1_.get(),
                     [this] { Action_RulesExecute(); });
    QObject::connect(form1_.get(), &TForm1::recordsRequested, form1_.get(),
                     [this] { Action_RecordsExecute(); });
}

void AppShell::press_recorded(std::uint16_t level_before, const TEnchantState& after)
{
    session_->press(level_before, after, climbs_->press(level_before, after));
}

// The windows go first, the tool windows with the main one, while the
// climb tracker and the session the odds window reads are still there.
AppShell::~AppShell() { form1_.reset(); }

void AppShell::Action_OddsExecute()
{
    if (!odds_window_) {
        odds_window_ = new ui::OddsWindow(form1_->state(), *climbs_, *session_, form1_.get());
        QObject::connect(odds_window_, &ui::OddsWindow::exportClimbsRequested, odds_window_,
                         [this] { Action_ExportClimbsExecute(odds_window_); });
        QObject::connect(odds_window_, &ui::OddsWindow::autoRunRequested, odds_window_,
                         [this] { Action_AutoRunExecute(); });
        QObject::connect(odds_window_, &ui::OddsWindow::recordsRequested, odds_window_,
                         [this] { Action_RecordsExecute(); });
        // B stored from the odds window is stored settings like any other.
        QObject::connect(odds_window_, &ui::OddsWindow::settingsStored, odds_window_,
                         [this] { settings_stored(); });
        QObject::connect(odds_window_, &ui::OddsWindow::rulesStored, odds_window_,
                         [this](std::shared_ptr<const TRulebook> rules) {
                             store_rules(std::move(rules));
                         });
    }
    odds_window_->present();
}

void AppShell::Action_AutoRunExecute()
{
    if (!auto_run_window_) {
        auto_run_window_ = new ui::AutoRunWindow(*form1_, form1_.get());
        QObject::connect(auto_run_window_, &ui::AutoRunWindow::replayRequested, auto_run_window_,
                         [this] { Action_ReplayExecute(); });
    }
    auto_run_window_->present();
}

void AppShell::Action_RulesExecute()
{
    if (!rules_window_)
        rules_window_ = new ui::RulesWindow(
            form1_->state(),
            [this](std::shared_ptr<const TRulebook> rules) { store_rules(std::move(rules)); },
            form1_.get());
    rules_window_->present();
}

void AppShell::Action_RecordsExecute()
{
    if (!records_window_)
        records_window_ =
            new ui::RecordsWindow(form1_->state(), form1_->save_dialog(), form1_.get());
    records_window_->present();
}

void AppShell::Action_ReplayExecute()
{
    if (auto_run_window_)
        auto_run_window_->stop();
    if (restart_random_)
        restart_random_();
    form1_->restart_session();
    // As stored settings do: the climb in progress is dropped and the
    // finished ones are forgotten; the next press at +0 starts a climb.
    climbs_->settings_stored(form1_->state());
    session_->reset();
    refresh_odds();
}

void AppShell::Action_ExportClimbsExecute(QWidget* parent)
{
    ui::export_climbs(parent ? parent : form1_.get(), *climbs_, form1_->save_dialog(),
                      form1_->message_box());
}

void AppShell::settings_stored()
{
    form3_->settings_stored_elsewhere();
    climbs_->settings_stored(form1_->state());
    session_->settings_stored(form1_->state());
    refresh_odds();
    // The stated rates are the settings'.
    if (records_window_ && records_window_->isVisible())
        records_window_->refresh();
}

void AppShell::store_rules(std::shared_ptr<const TRulebook> rules)
{
    TEnchantState& state = form1_->state();
    state.rules = std::move(rules);
    state.failures_in_row = 0; // pity counts under the rules it was made by
    state.reset_counters();
    settings_stored();
    form2_->rules_stored();
    form1_->refresh_progress();
}

void AppShell::refresh_odds()
{
    if (odds_window_ && odds_window_->isVisible())
        odds_window_->refresh();
}

int AppShell::run()
{
    form1_->show();
    return QApplication::exec();
}

} // namespace korvex
