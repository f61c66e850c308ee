#pragma once
// The odds window's chart in its group: the chance to reach A's target
// within K presses, for A and B (ui/CdfChart), taking whatever room the
// window gives the group, and under it what the chart reads at the K
// picked.
//
// Object names: chartGroup, chart, chartReadout.

#include "engine/odds/odds.h"
#include "ui/GroupFrame.h"

class QLabel;

namespace korvex::ui {

class CdfChart;

class OddsChart final : public GroupFrame {
    Q_OBJECT

public:
    explicit OddsChart(QWidget* parent);

    CdfChart& chart() const { return *chart_; }
    // Titles the group, and names the chart with it, for A's target.
    void name_for(const TClimbPlan& a);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CdfChart* chart_;
    QLabel* readout_;
};

} // namespace korvex::ui
