#pragma once
// Each level's observed rate against its stated one: a dot for the rate the
// player counted, a bar for where the true rate lies (95 % sure), and a
// dash for the rate the rules state, a column a level from +0. A level that
// stands out after looking at every level is drawn in the warning colour.
// Screen readers meet it as a chart whose description reads every level.
//
// Object name: recordsChart.

#include <QWidget>

#include <optional>
#include <vector>

namespace korvex::ui {

class RecordsChart final : public QWidget {
    Q_OBJECT

public:
    struct Level {
        double stated = 0;
        // Nothing where the level has no tries counted.
        std::optional<double> observed;
        double low = 0;
        double high = 1;
        bool stands_out = false;
    };

    explicit RecordsChart(QWidget* parent);

    // One entry a level from +0.
    void set_levels(std::vector<Level> levels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF plot_rect() const;
    void describe();

    std::vector<Level> levels_;
};

} // namespace korvex::ui
