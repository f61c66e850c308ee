#pragma once
// The engine's colours in Qt's terms.

#include "engine/log/log.h"

#include <QColor>

namespace korvex::ui {

inline QColor qcolor(const TRgb& rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

} // namespace korvex::ui
