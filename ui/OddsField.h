#pragma once
// The odds window's entry fields: a bold caption with its key and the field
// right after it, numbers only unless told otherwise, read back as a whole
// number or a sum of money, and kept within a maximum while the user types.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QLineEdit;
class QRect;
class QWidget;

namespace korvex::ui {

// The caption starts at `caption_left` on the row of `geometry` (whose x is
// ignored), the field after it, so a wider font moves the row along rather
// than into itself. The caption's object name is the field's with "Caption".
QLineEdit* captioned_field(QWidget* parent, const char* name, const QString& caption,
                           const QRect& geometry, int caption_left, const QString& reader_name);

// Sums of money: up to twelve digits and four decimals, "." or ",".
void accept_money(QLineEdit& field);

// The whole number a field holds, or nothing where it holds none: a count of
// presses may run to sixteen digits.
std::optional<std::uint64_t> whole_number(const QLineEdit& field);
// The sum a field holds ("12.5" or "12,5"), or nothing.
std::optional<double> money_amount(const QLineEdit& field);

// A number typed above `maximum()` becomes the maximum at once, as in the
// settings window, so no field ever holds a figure that is not the one used.
void clamp_while_typing(QLineEdit& field, std::function<std::uint64_t()> maximum);

} // namespace korvex::ui
