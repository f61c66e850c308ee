#pragma once

#include "engine/odds/odds.h"

#include <QPointF>
#include <QWidget>

#include <optional>
#include <vector>

namespace korvex {

namespace ui {

// The chart of P(T <= K) for setup A and, when it is given, setup B: A's
// curve solid in the highlight colour, B's dashed in its own colour, a
// legend, the axes named; the climb in progress as an orange line with a
// dot on A's curve, the last finished climb as a dashed gray line, the session's finished climbs as
// purple steps. The mouse or the arrow keys (the chart takes the focus) pick a K, which is marked
// and read out as "within K presses: P %" for both setups, on the chart's accessible description
// too, so a screen reader hears it. Drawn with QPainter: a chart library would add its start-up
// cost to every run for two curves.
class CdfChart final : public QWidget {
    Q_OBJECT

public:
    explicit CdfChart(QWidget* parent);

    struct Mark {
        double x = 0;      // presses, or means when the samples are in means
        double chance = 0; // P(T <= x)
    };

    // B's samples are drawn where they are on A's scale (both in presses);
    // empty ones draw no curve for B.
    void set_samples(TCdfSamples a, TCdfSamples b, double mean_log10);
    void set_marks(std::optional<Mark> current, std::optional<Mark> last);
    // What the legend calls the two curves ("A: to +16", "B: to +16, 50 %").
    void set_names(const QString& a, const QString& b);
    // What a screen reader hears of the chart while no K is picked.
    void set_summary(const QString& summary);
    bool in_means() const { return a_.in_means; }
    // The share of the session's finished climbs within x presses (x
    // always in presses), as steps: flat up to each point's x, then up to
    // its share. Empty: none drawn.
    void set_session(std::vector<QPointF> steps);
    // The chance of a whole climb (from +0 to the maximum) at A's points,
    // drawn thin and gray where A is some other plan: the climb marks and
    // the session's steps stand on it. Empty: none drawn.
    void set_whole_climb(std::vector<double> chance);

    // "within K presses: A P % · B Q %" for the K picked; empty where none is.
    QString readout() const;

Q_SIGNALS:
    void readoutChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QRectF plot_rect() const;
    QString axis_text(double x) const;
    void pick(std::optional<int> index);
    // Tells the description and the signal what the chart now reads.
    void describe();
    // B's chance at A's sample `index`, where B is on the same scale.
    std::optional<double> b_chance(int index) const;

    TCdfSamples a_;
    TCdfSamples b_;
    double mean_log10_ = 0;
    QString a_name_;
    QString b_name_;
    QString summary_;
    std::optional<Mark> current_;
    std::optional<Mark> last_;
    std::vector<QPointF> session_;
    std::vector<double> whole_climb_;
    std::optional<int> picked_; // an index into A's samples
};

} // namespace ui

} // namespace korvex
