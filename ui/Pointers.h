#pragma once
// The application's table of mouse pointers: numbered slots that windows
// fill from the resources and then assign to themselves and their controls.
// Unfilled slots hold the plain arrow.

#include <QCursor>

class QWidget;

namespace korvex::ui {

inline constexpr int custom_pointer = 1; // the slot of "QxCursor"

void install_pointer(int number, const QCursor& pointer);
QCursor pointer(int number);

// Loads the "QxCursor" image (hot spot at its top-left pixel) into slot 1,
// replacing what was there. Every window does this when it is created.
void install_custom_pointer();

// Gives `widget` the pointer in `number`; for a scroll area the viewport,
// which draws the text and so shows the pointer, gets it too.
void assign_pointer(QWidget& widget, int number);

} // namespace korvex::ui
