#include "ui/Shell.h"

#include "ui/ClimbExport.h"
#include "ui/Look.h"

#include <QApplication>

namespace korvex {

// The tool windows are children of the main window: they stay in front of
// it and share its taskbar button.
AppShell::AppShell(TRandom& random)
{
    ui::apply_look(); // the title, style, font and icon every window takes on
    form1_ = std::make_unique<TForm1>(random);
    form2_ = new TForm2(form1_->state(), form1_.get());
    form3_ = new TForm3(form1_->state(), form1_.get());
    climbs_ = std::make_unique<TClimbTracker>(form1_->state());
    QObject::connect(form1_.get(), &TForm1::statusRequested, form2_, &TForm2::present);
    QObject::connect(form1_.get(), &TForm1::settingsRequested, form3_, &TForm3::present);

    // The climb count follows every press, stored settings and Reset, and
    // the odds window shows it while open.
    QObject::connect(form1_.get(), &TForm1::pressed, form1_.get(), [this](quint16 before) {
        climbs_->press(before, form1_->state());
        refresh_odds();
    });
    QObject::connect(form3_, &TForm3::settingsStored, form1_.get(),
                     [this] { settings_stored(); });
    QObject::connect(form2_, &TForm2::countersReset, form1_.get(), [this] {
        climbs_->reset();
        refresh_odds();
    });
    QObject::connect(form1_.get(), &TForm1::oddsRequested, form1_.get(),
                     [this] { Action_OddsExecute(); });
    QObject::connect(form1_.get(), &TForm1::exportClimbsRequested, form1_.get(),
                     [this] { Action_ExportClimbsExecute(); });
}

// The windows go first, the tool windows with the main one, while the
// climb tracker the odds window reads is still there.
AppShell::~AppShell() { form1_.reset(); }

void AppShell::Action_OddsExecute()
{
    if (!odds_window_) {
        odds_window_ = new ui::OddsWindow(form1_->state(), *climbs_, form1_.get());
        QObject::connect(odds_window_, &ui::OddsWindow::exportClimbsRequested, odds_window_,
                         [this] { Action_ExportClimbsExecute(odds_window_); });
        // B stored from the odds window is stored settings like any other.
        QObject::connect(odds_window_, &ui::OddsWindow::settingsStored, odds_window_,
                         [this] { settings_stored(); });
    }
    odds_window_->present();
}

void AppShell::Action_ExportClimbsExecute(QWidget* parent)
{
    ui::export_climbs(parent ? parent : form1_.get(), *climbs_, form1_->save_dialog(),
                      form1_->message_box());
}

void AppShell::settings_stored()
{
    climbs_->settings_stored(form1_->state());
    refresh_odds();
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
