/*
 * Lays out the status window and fills its report from the shared state_. Opening the window, or a
 * change of rules while it is visible, composes the report through statusinfo and then calls
 * fit_report, in that order, as the height comes from the lines just written. Reset goes through
 * status_reset and then signals countersReset.
 */
#include "ui/Status.h"

#include "engine/press/status.h"
#include "ui/GroupFrame.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/Pointers.h"
#include "ui/RunView.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace korvex {

TForm2::TForm2(TEnchantState& state, QWidget* parent)
    : ToolWindow(parent, "Form2", QStringLiteral("Korvex \u2022 Status"), QSize(264, 158)),
      state_(state)
{
    GroupBox1 =
        new ui::GroupFrame(this, "GroupBox1", QStringLiteral("Status"), QRect(7, 2, 250, 127));

    RichEdit1 = new ui::RunView(GroupBox1);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setGeometry(8, 17, 233, 96);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Label8 = ui::fitted_label(this, "Label8", QStringLiteral("Made by brannox"),
                              QRect(7, 132, 77, 13), false);
    Label8->setEnabled(false);

    SpeedButton1 = ui::flat_button(this, "SpeedButton1", QStringLiteral("Reset"),
                                   QStringLiteral("reset"), QRect(105, 132, 73, 22));
    Btn_Close = ui::flat_button(this, "Btn_Close", QStringLiteral("Close"), QStringLiteral("close"),
                                QRect(184, 132, 73, 22));

    // For screen readers; the buttons read their captions.
    RichEdit1->setAccessibleName(QStringLiteral("Status report"));

    connect(SpeedButton1, &QToolButton::clicked, this, &TForm2::SpeedButton1Click);
    connect(Btn_Close, &QToolButton::clicked, this, &TForm2::Btn_CloseClick);

    ui::bind_keys(
        *this, *SpeedButton1, {QKeySequence(Qt::CTRL | Qt::Key_R)},
        QStringLiteral("Set the counters and the record back to zero; the item keeps its level"));
    // The base constructor has already made close_action(), so its shortcut can be read here.
    Btn_Close->setToolTip(ui::caption_with_key(Btn_Close->text(), close_action()->shortcut()));
}

void TForm2::FormShow()
{
    ui::use_custom_pointer(*this);
    ui::use_custom_pointer(*GroupBox1);
    statusinfo(state_, *RichEdit1);
    fit_report();
}

void TForm2::rules_stored()
{
    // A hidden window needs nothing: FormShow composes the report afresh at the next opening.
    if (!isVisible())
        return;
    statusinfo(state_, *RichEdit1);
    fit_report();
}

// A rulebook's report has more lines than the classic six: the window grows
// by them, and is exactly its classic size otherwise.
void TForm2::fit_report()
{
    constexpr int classic_lines = 6;
    const int lines = RichEdit1->document()->blockCount() - 1; // the last line end opens one more
    // Eight lines make 9 blocks, so extra is two line heights: at 15 pixels each, 30, for a window
    // 188 high. Six lines or fewer give 0.
    const int extra =
        std::max(0, lines - classic_lines) * RichEdit1->fontMetrics().lineSpacing();
    // Sizes and places are worked out from the classic ones, not the current ones, so repeated
    // calls don't add up and a shorter report shrinks the window again.
    RichEdit1->resize(233, 96 + extra);
    GroupBox1->resize(250, 127 + extra);
    Label8->move(7, 132 + extra);
    SpeedButton1->move(105, 132 + extra);
    Btn_Close->move(184, 132 + extra);
    setFixedSize(264, 158 + extra);
}

void TForm2::SpeedButton1Click()
{
    status_reset(state_, *RichEdit1);
    Q_EMIT countersReset();
}

// Escape and the close box end here too; hiding keeps the window for its next opening.
void TForm2::Btn_CloseClick() { hide(); }

} // namespace korvex
