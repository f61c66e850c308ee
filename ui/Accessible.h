#pragma once
// What a screen reader is told beyond what Qt says of plain widgets: the main
// window is a window and the tool windows are dialogs (a plain QWidget window
// reports a role of no kind), the progress bars only display a value, and
// the program's own widgets, the main log and the spin control, get their
// own interfaces. Every interface of the program is made here.

namespace korvex::ui {

// Installs the interfaces once; call before any window is shown.
void install_accessible_interfaces();

} // namespace korvex::ui
