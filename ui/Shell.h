#pragma once
// Start-up and the event loop. Construct once a QApplication exists:
//
//   QApplication app(argc, argv);
//   korvex::AppShell shell;     // title, look, Form1 (with the opening text),
//                               // then Form2 and Form3, hidden
//   return shell.run();         // shows Form1 and runs until it closes
//
//   ui/Unit1     TForm1, the main window with the log; owns TEnchantState
//   ui/Status    TForm2, the status snapshot
//   ui/Settings  TForm3, the settings fields (rules in TSettingsEditor)
//   ui/LogView   the main log: every line, four bytes a press (TLogSink)
//   ui/RunView   the status report's text view (TLogSink)

#include "engine/random.h"
#include "ui/Settings.h"
#include "ui/Status.h"
#include "ui/Unit1.h"

namespace korvex {

class AppShell {
public:
    explicit AppShell(TRandom& random = default_random());

    TForm1& form1() { return form1_; }
    TForm2& form2() { return form2_; }
    TForm3& form3() { return form3_; }

    int run();

private:
    // Runs before any window exists: the title, font and icon they all use.
    struct Look {
        Look();
    };

    Look look_;
    TForm1 form1_;
    TForm2 form2_;
    TForm3 form3_;
};

} // namespace korvex
