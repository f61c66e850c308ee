/*
 * Builds one captioned figure per row, then fills the figures from the words describe() makes of a
 * session's fairness. The rows are matched by position alone: the text table, the label array and
 * the list of shown values must keep the same order, with the seed last. A figure's full sentence,
 * where there is one, becomes both its tooltip and its accessible description.
 */
#include "ui/SessionPanel.h"

#include "engine/session/fairness_text.h"
#include "ui/FigureLabels.h"

#include <QLabel>

namespace korvex::ui {

namespace {

struct Row {
    const char* name;
    const char* caption;
    const char* description; // read after the figure; the sentence replaces it where there is one
};

// The names become object names, and a row's index here is its index in figures_. A row added or
// moved needs the same change in show_session and in the rows constant.
constexpr std::array<Row, 7> row_texts{{
    {"riskyPresses", "Risky presses", "Presses from the safe level up, which can fail"},
    {"successRate", "Success rate", "The share that succeeded against the rate set"},
    {"pressesOdds", "As lopsided as this", "How often a fair draw is this far off the rate"},
    {"climbsLuck", "Finished climbs", "How many, and how short against fair climbs"},
    {"luckOdds", "Luck this far out", "How often fair climbs are this lucky or unlucky"},
    {"spreadOdds", "Mixed as unevenly", "How often short and long climbs mix this unevenly"},
    {"sessionSeed", "Seed", "The generator's seed: the same seed and presses give the same log"},
}};

QString words(const std::string& text) { return QString::fromStdString(text); }

} // namespace

SessionPanel::SessionPanel(QWidget* parent, QPoint at)
    : GroupFrame(parent, "sessionGroup", QStringLiteral("This session"), QRect(at, panel_size))
{
    for (std::size_t i = 0; i < rows; ++i) {
        const Row& row = row_texts[i];
        const int top = 17 + figure_row * static_cast<int>(i);
        const QString caption = QString::fromLatin1(row.caption);
        caption_label(this, row.name, caption + QLatin1Char(':'), top);
        figures_[i] = figure_label(this, row.name, caption, top);
        figures_[i]->setAccessibleDescription(QString::fromLatin1(row.description));
    }
}

// Can be called again at any time: every figure is overwritten, so nothing of the previous session
// stays.
void SessionPanel::show_session(const TSessionFairness& fairness, std::uint64_t seed)
{
    // The array below holds pointers into this object, so it has to stay alive until the loop is
    // done.
    const TFairnessWords said = describe(fairness);
    // Each figure with the sentence it stands for, where there is one.
    const std::array<std::pair<const std::string*, const std::string*>, rows - 1> shown{{
        {&said.successes, &said.presses},
        {&said.rates, &said.presses},
        {&said.presses_often, &said.presses_odds},
        {&said.climbs, &said.luck},
        {&said.luck_often, &said.luck_odds},
        {&said.spread_often, &said.spread},
    }};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        show_figure(figures_[i], words(*shown[i].first));
        const QString sentence = words(*shown[i].second);
        figures_[i]->setToolTip(sentence);
        // With no sentence the row's fixed description is put back; otherwise a screen reader
        // would go on reading the sentence of an earlier call.
        figures_[i]->setAccessibleDescription(
            sentence.isEmpty() ? QString::fromLatin1(row_texts[i].description) : sentence);
    }
    // The seed has no sentence, so it keeps the description the constructor gave it.
    show_figure(figures_[rows - 1], QString::number(seed));
}

} // namespace korvex::ui
