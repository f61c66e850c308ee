/*
 * Stacks a chart over a one-line readout inside a titled frame and refits both whenever the frame
 * is resized. Text reaches the readout through the chart's readoutChanged signal, with a hint
 * standing in for empty text. The title is empty until name_for sets it.
 */
#include "ui/OddsChart.h"

#include "ui/CdfChart.h"
#include "ui/FigureLabels.h"
#include "ui/Look.h"

#include <QLabel>

namespace korvex::ui {

namespace {

// The chart's margins in its frame, and the readout's line under it.
constexpr int side = 8;
constexpr int top = 17;
constexpr int readout_height = 13;
constexpr int gap = 5;
constexpr int bottom = 11;

} // namespace

OddsChart::OddsChart(QWidget* parent)
    : GroupFrame(parent, "chartGroup", QString(), QRect(0, 0, 358, 196))
{
    chart_ = new CdfChart(this);
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->set_names(QStringLiteral("A: stored"), QStringLiteral("B: what if"));
    readout_ = fitted_label(this, "chartReadout", QString(), QRect(side, 172, 342, 13), false);
    readout_->setProperty("figure", QStringLiteral("Chart"));
    connect(chart_, &CdfChart::readoutChanged, this, [this](const QString& text) {
        show_figure(readout_, text.isEmpty()
                                  ? QStringLiteral("Point at the chart, or Tab to it and use "
                                                   "\u2190 \u2192")
                                  : text);
    });
    show_figure(readout_, QString());
    // Emitted by hand, after the connect above, so that the lambda puts up the hint before the
    // chart has reported anything.
    Q_EMIT chart_->readoutChanged(QString());
    setMinimumSize(358, 196);
}

void OddsChart::name_for(const TClimbPlan& a)
{
    setTitle(QStringLiteral("Chance to reach +%1 within K presses").arg(target_level(a)));
    chart_->setAccessibleName(title());
}

void OddsChart::resizeEvent(QResizeEvent* event)
{
    GroupFrame::resizeEvent(event);
    const int width = this->width() - 2 * side;
    // Measured from the bottom up, so the chart takes the spare height: at 196 high the readout
    // starts at 196 - 11 - 13 = 172 and the chart gets 172 - 5 - 17 = 150.
    const int readout_top = height() - bottom - readout_height;
    chart_->setGeometry(side, top, width, readout_top - gap - top);
    readout_->setGeometry(side, readout_top, width, readout_height);
}

} // namespace korvex::ui
