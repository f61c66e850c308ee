#pragma once
// The status window: a snapshot of record, rate, safe level and counters,
// composed when the window opens and on Reset, not followed afterwards.

#include "engine/press/state.h"
#include "ui/ToolWindow.h"

class QGroupBox;
class QLabel;
class QToolButton;

namespace korvex {

namespace ui {
class RunView;
}

class TForm2 final : public ui::ToolWindow {
    Q_OBJECT

public:
    TForm2(TEnchantState& state, QWidget* parent);

    // Other rules put in force while the window is open: the snapshot is
    // composed again, as it names the rules and their counters.
    void rules_stored();

Q_SIGNALS:
    // After Reset has zeroed the counters.
    void countersReset();

protected:
    void FormShow() override;
    void Btn_CloseClick() override;

private:
    void SpeedButton1Click();
    void fit_report();

    TEnchantState& state_;
    QGroupBox* GroupBox1;
    ui::RunView* RichEdit1;
    QLabel* Label8;
    QToolButton* SpeedButton1;
    QToolButton* Btn_Close;
};

} // namespace korvex
