#pragma once
// The program's own mouse pointer: the "QxCursor" image of the resources with
// its hot spot at the top-left pixel (the plain arrow should the image be
// missing), made on first use and shared by every window.

#include <QCursor>

class QWidget;

namespace korvex::ui {

const QCursor& custom_pointer();

// Gives `widget` the custom pointer; for a scroll area the viewport, which
// draws the text and so shows the pointer, gets it too.
void use_custom_pointer(QWidget& widget);

} // namespace korvex::ui
