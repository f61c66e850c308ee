#pragma once

#include "engine/odds.h"

#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

namespace korvex {

namespace ui {

// The chart of P(T <= K): the curve, the climb in progress as an orange
// line with a dot on the curve, the last finished climb as a dashed gray
// line, and the session's finished climbs as purple steps. Drawn with
// QPainter: a chart library would add its start-up cost to every run for
// one curve.
class CdfChart final : public QWidget {
public:
    explicit CdfChart(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    struct Mark {
        double x = 0;      // presses, or means when the samples are in means
        double chance = 0; // P(T <= x)
    };

    void set_samples(TCdfSamples samples, double mean_log10)
    {
        samples_ = std::move(samples);
        mean_log10_ = mean_log10;
        update();
    }
    void set_marks(std::optional<Mark> current, std::optional<Mark> last)
    {
        current_ = current;
        last_ = last;
        update();
    }
    // The share of the session's finished climbs within x presses (x
    // always in presses), as steps: flat up to each point's x, then up to
    // its share. Empty: none drawn.
    void set_session(std::vector<QPointF> steps)
    {
        session_ = std::move(steps);
        update();
    }
    bool in_means() const { return samples_.in_means; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString axis_text(double x) const;

    TCdfSamples samples_;
    double mean_log10_ = 0;
    std::optional<Mark> current_;
    std::optional<Mark> last_;
    std::vector<QPointF> session_;
};

} // namespace ui

} // namespace korvex
