#pragma once
// The settings window: four fields with a spin control and two previews.
// Every rule lives in TSettingsEditor; this window forwards its widgets'
// events there and shows what the editor holds.

#include "engine/press/settings_editor.h"
#include "ui/MessageBox.h"
#include "ui/ToolWindow.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace korvex {

namespace ui {
class UpDown;
}

class TForm3 final : public ui::ToolWindow {
    Q_OBJECT

public:
    TForm3(TEnchantState& state, QWidget* parent);

    // The refusal box goes through here, so a test can answer it.
    ui::MessageBox& message_box() { return message_box_; }

    // Settings stored from elsewhere (the odds window's "Store B as
    // settings") while this window is open: it shows them, so its OK never
    // puts back what it showed before.
    void settings_stored_elsewhere();

Q_SIGNALS:
    // After OK has stored the settings.
    void settingsStored();

protected:
    void FormShow() override;
    void Btn_CloseClick() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Field = TSettingsEditor::Field;

    QLineEdit* edit(Field field) const;
    void field_edited(Field field, const QString& text);
    void field_left(Field field);
    void Btn_OKClick();
    void show_editor();
    void show_rules_in_force();

    TEnchantState& state_;
    TSettingsEditor editor_;
    ui::MessageBox message_box_;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    ui::UpDown* UpDown1;
    QProgressBar* ProgressBar1;
    QLabel* Label3;
    QLineEdit* Edit3;
    QProgressBar* ProgressBar2;
    QLabel* Label4;
    QLineEdit* Edit4;
    // Shown while a rulebook is in force: these fields are not the rules
    // then, and OK brings back the rules they make.
    QLabel* rulesNote;
    QToolButton* Btn_OK;
    QToolButton* Btn_Close;
};

} // namespace korvex
