/*
 * Builds a keyed button and, separately, puts two typed values through a TSettingsEditor, handing
 * any refusal back as text for the caller.
 */
#include "ui/OddsStoreB.h"

#include "engine/press/settings_editor.h"
#include "ui/Keys.h"
#include "ui/Look.h"

#include <QToolButton>

namespace korvex::ui {

QToolButton* store_b_button(QWidget& window, QWidget* group)
{
    QToolButton* button = flat_button(group, "storeB", QStringLiteral("Store B as settings"),
                                      QStringLiteral("store"), QRect(204, 61, 146, 22));
    // Two keys are bound because Qt tells the keypad's Enter apart from the main Return.
    bind_keys(window, *button,
              {QKeySequence(Qt::CTRL | Qt::Key_Enter), QKeySequence(Qt::CTRL | Qt::Key_Return)},
              QStringLiteral("Store B's rate and safe level as the settings, as the settings "
                             "window's OK does; this sets the counters and the record back to zero"));
    return button;
}

std::optional<QString> store_b(TEnchantState& state, const QString& rate, const QString& safe)
{
    // The settings window's own rules: its fields filled from the state,
    // B's rate and safe level typed over them, then its OK.
    TSettingsEditor editor(state);
    // FormShow has to come before the two set_text calls: run after them, it would fill the fields
    // from the state again and lose what was typed.
    editor.FormShow();
    editor.set_text(TSettingsEditor::Field::Edit2, rate.toStdU16String());
    editor.set_text(TSettingsEditor::Field::Edit3, safe.toStdU16String());
    const TSettingsEditor::TOkResult result = editor.Btn_OKClick();
    if (result.stored)
        return std::nullopt;
    return QString::fromStdU16String(result.message);
}

} // namespace korvex::ui
