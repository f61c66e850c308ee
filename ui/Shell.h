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
//   ui/RunView   the text view the engine writes runs into (TLogSink)

#include "engine/random.h"
#include "ui/Settings.h"
#include "ui/Status.h"
#include "ui/Unit1.h"

#include <memory>

namespace korvex {

class AppShell {
public:
    explicit AppShell(TRandom& random = default_random());

    TForm1& form1() { return *form1_; }
    TForm2& form2() { return *form2_; }
    TForm3& form3() { return *form3_; }

    int run();

private:
    // Made in the constructor's body, after the look they all use is applied.
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
};

} // namespace korvex
