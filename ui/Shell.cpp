#include "ui/Shell.h"

#include "ui/Look.h"

#include <QApplication>

namespace korvex {

// The tool windows are children of the main window: they stay in front of
// it and share its taskbar button.
AppShell::AppShell(TRandom& random)
{
    ui::apply_look(); // the title, style, font and icon every window takes on
    form1_ = std::make_unique<TForm1>(random);
    form2_ = std::make_unique<TForm2>(form1_->state(), form1_.get());
    form3_ = std::make_unique<TForm3>(form1_->state(), form1_.get());
    QObject::connect(form1_.get(), &TForm1::statusRequested, form2_.get(), &TForm2::present);
    QObject::connect(form1_.get(), &TForm1::settingsRequested, form3_.get(), &TForm3::present);
}

int AppShell::run()
{
    form1_->show();
    return QApplication::exec();
}

} // namespace korvex
