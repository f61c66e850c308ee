#include "ui/Shell.h"

#include "ui/Look.h"

#include <QApplication>

namespace korvex {

AppShell::Look::Look() { ui::apply_look(); }

// The tool windows are children of the main window: they stay in front of
// it and share its taskbar button.
AppShell::AppShell(TRandom& random)
    : form1_(random), form2_(form1_.state(), &form1_), form3_(form1_.state(), &form1_),
      climbs_(form1_.state())
{
    QObject::connect(&form1_, &TForm1::statusRequested, &form2_, &TForm2::present);
    QObject::connect(&form1_, &TForm1::settingsRequested, &form3_, &TForm3::present);

    // The climb count follows every press, stored settings and Reset, and
    // the odds window shows it while open.
    QObject::connect(&form1_, &TForm1::pressed, &form1_, [this](quint16 before) {
        climbs_.press(before, form1_.state());
        refresh_odds();
    });
    QObject::connect(&form3_, &TForm3::settingsStored, &form1_, [this] {
        climbs_.settings_stored(form1_.state());
        refresh_odds();
    });
    QObject::connect(&form2_, &TForm2::countersReset, &form1_, [this] {
        climbs_.reset();
        refresh_odds();
    });
    QObject::connect(&form1_, &TForm1::oddsRequested, &form1_, [this] { Action_OddsExecute(); });
}

AppShell::~AppShell() = default;

void AppShell::Action_OddsExecute()
{
    if (!form4_)
        form4_ = std::make_unique<TForm4>(form1_.state(), climbs_, &form1_);
    form4_->present();
}

void AppShell::refresh_odds()
{
    if (form4_ && form4_->isVisible())
        form4_->refresh();
}

int AppShell::run()
{
    form1_.show();
    return QApplication::exec();
}

} // namespace korvex
