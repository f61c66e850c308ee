#include "ui/Shell.h"

#include "ui/Look.h"

#include <QApplication>

namespace korvex {

AppShell::Look::Look() { ui::apply_look(); }

// The tool windows are children of the main window: they stay in front of
// it and share its taskbar button.
AppShell::AppShell(TRandom& random)
    : form1_(random), form2_(form1_.state(), &form1_), form3_(form1_.state(), &form1_)
{
    QObject::connect(&form1_, &TForm1::statusRequested, &form2_, &TForm2::present);
    QObject::connect(&form1_, &TForm1::settingsRequested, &form3_, &TForm3::present);
}

int AppShell::run()
{
    form1_.show();
    return QApplication::exec();
}

} // namespace korvex
