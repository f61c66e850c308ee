#pragma once
// "Store B as settings" (Ctrl+Enter): B's rate and safe level stored
// through the settings window's own rules, as its OK stores them.

#include <QString>

#include <optional>

class QToolButton;
class QWidget;

namespace korvex {

struct TEnchantState;

namespace ui {

// The button, in `group`, keyed on `window` (its tooltip names the key).
// Object name: storeB.
QToolButton* store_b_button(QWidget& window, QWidget* group);

// Stores the rate and safe level typed for B: nothing where they are
// stored, else the settings window's refusal.
std::optional<QString> store_b(TEnchantState& state, const QString& rate, const QString& safe);

} // namespace ui

} // namespace korvex
