#pragma once
// "A against B": how often each setup gets to its target first, and the
// same press, and whether those figures are exact, bounded, or still being
// worked out.
//
// Object names: race, exactness.

#include "engine/odds/odds.h"
#include "ui/GroupFrame.h"

class QLabel;

namespace korvex::ui {

class OddsRace final : public GroupFrame {
    Q_OBJECT

public:
    explicit OddsRace(QWidget* parent);

    // `neither`: no setup can ever reach its target, and the race has no
    // first to tell.
    void show_race(const TRace& race, std::uint16_t a_target, std::uint16_t b_target, bool neither);
    // Working: the figures of the newest plans are still being worked out;
    // otherwise how far off the race can be.
    void show_exactness(bool working, double race_error);

private:
    QLabel* race_;
    QLabel* exactness_;
};

} // namespace korvex::ui
