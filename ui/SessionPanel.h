#pragma once
// "This session": whether the presses and climbs since the last Reset or
// stored settings look like a fair draw, in a few words a figure, with the
// whole sentence behind each as its tooltip and for screen readers; and the
// seed the session's generator started from, to copy and replay it.
// A group frame of its own fixed size, placed by the window that shows it.
//
// Object names: riskyPresses, successRate, pressesOdds, climbsLuck,
// luckOdds, spreadOdds, sessionSeed; each caption is its figure's name with
// "Caption" after it.

#include "engine/session/fairness.h"
#include "ui/GroupFrame.h"

#include <array>
#include <cstdint>

class QLabel;

namespace korvex::ui {

class SessionPanel final : public GroupFrame {
    Q_OBJECT

public:
    static constexpr QSize panel_size{358, 130};

    SessionPanel(QWidget* parent, QPoint at);

    void show_session(const TSessionFairness& fairness, std::uint64_t seed);

private:
    static constexpr std::size_t rows = 7;
    std::array<QLabel*, rows> figures_{};
};

} // namespace korvex::ui
