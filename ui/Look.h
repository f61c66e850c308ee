#pragma once
// The common look of the three windows: font, window icon, flat buttons,
// centring. Widgets are placed by hand at fixed logical-pixel positions, as
// every window has a fixed size.

#include <QRect>
#include <QString>

class QLabel;
class QProgressBar;
class QToolButton;
class QWidget;

namespace korvex::ui {

// Style, font (the bundled Tahoma, 8 pt), icon, and the identity.
void apply_look();

// Name, version and desktop id alone, for answering --version before any
// window exists.
void apply_identity();

// A flat button that never takes the focus, with its 16x16 icon left of the
// caption. `icon` names an image of the resources, e.g. "enchant".
QToolButton* flat_button(QWidget* parent, const char* name, const QString& caption,
                         const QString& icon, const QRect& geometry);

// A label at `geometry` that grows to the right when its text needs more
// room than planned, as the font at hand may run wider than the one the
// layout was measured with.
QLabel* fitted_label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                     bool bold);

QProgressBar* small_progress_bar(QWidget* parent, const char* name, const QRect& geometry);

// Centres a top-level window on the screen it will open on.
void centre_on_screen(QWidget& window);

} // namespace korvex::ui
