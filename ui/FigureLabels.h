#pragma once
// A caption and its figure, as the odds window's groups show them: the
// caption bold on the left, the figure on the right, selectable so it can
// be copied, and read to a screen reader as "<what>: <figure>". A caption's
// object name is its figure's with "Caption" after it.

#include <QString>

class QLabel;
class QWidget;

namespace korvex::ui {

// Columns and line height within a group frame, in pixels.
inline constexpr int figure_row = 16;
inline constexpr int caption_left = 10;
inline constexpr int caption_width = 150;
inline constexpr int figure_left = 165;
inline constexpr int figure_width = 185;

QLabel* caption_label(QWidget* parent, const char* figure, const QString& text, int top);
// `what` is what the figure tells, the first half of its accessible name.
QLabel* figure_label(QWidget* parent, const char* name, const QString& what, int top);
// Sets the figure's text and its accessible name with it; a figure of more
// than one line is heard as one.
void show_figure(QLabel* label, const QString& text);

} // namespace korvex::ui
