#include "ui/Odds.h"

#include "engine/random.h"
#include "ui/CdfChart.h"
#include "ui/GroupFrame.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/Pointers.h"
#include "ui/SessionPanel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <cmath>

namespace korvex {

namespace ui {

namespace {

QString qt(const std::u16string& text) { return QString::fromStdU16String(text); }

constexpr int row = 16; // pixels from one line of figures to the next

// Median, 90th, 99th; the 99.9th ends the chart.
constexpr std::array<double, 4> percentiles{0.5, 0.9, 0.99, 0.999};

// A figure's label reads to a screen reader as "<what>: <figure>", so the
// figure is heard with what it means.
void show_figure(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setAccessibleName(label->property("figure").toString() + QStringLiteral(": ") +
                             QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

} // namespace

OddsWindow::OddsWindow(const TEnchantState& state, const TClimbTracker& tracker, TSession& session,
                       QWidget* parent)
    : ToolWindow(parent, "oddsWindow", QStringLiteral("Korvex \u2022 Odds"), QSize(372, 496)),
      state_(state), tracker_(tracker), session_(session)
{
    // Captions bold on the left, figures on the right, as in the settings
    // window; a caption's object name is its figure's with "Caption".
    auto caption = [](QWidget* parent, const QByteArray& figure, const QString& text, int top) {
        const QByteArray name = figure + "Caption";
        return fitted_label(parent, name.constData(), text, QRect(10, top, 150, 13), true);
    };
    auto figure = [](QWidget* parent, const QByteArray& object, int top, const QString& name) {
        QLabel* label =
            fitted_label(parent, object.constData(), QString(), QRect(165, top, 185, 13), false);
        label->setProperty("figure", name);
        label->setAccessibleName(name);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };

    odds_group_ = new GroupFrame(this, "oddsGroup", QString(), QRect(7, 2, 358, 128));
    const std::array<QString, 5> names{QStringLiteral("Expected presses"),
                                       QStringLiteral("Expected crystallizations"),
                                       QStringLiteral("Median"), QStringLiteral("90th percentile"),
                                       QStringLiteral("99th percentile")};
    const std::array<QByteArray, 5> objects{"expectedPresses", "expectedCrystallizations", "median",
                                            "percentile90", "percentile99"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int top = 17 + row * static_cast<int>(i);
        captions_[i] = caption(odds_group_, objects[i], names[i] + QLatin1Char(':'), top);
        figures_[i] = figure(odds_group_, objects[i], top, names[i]);
    }
    figures_[2]->setAccessibleDescription(QStringLiteral("Half of all climbs take at most this"));
    figures_[3]->setAccessibleDescription(QStringLiteral("9 climbs in 10 take at most this"));
    figures_[4]->setAccessibleDescription(QStringLiteral("99 climbs in 100 take at most this"));

    within_caption_ = caption(odds_group_, "within", QStringLiteral("Within"), 103);
    within_caption_->resize(within_caption_->sizeHint().width(), 13);
    within_presses_ = new QLineEdit(QStringLiteral("1000"), odds_group_);
    within_presses_->setObjectName(QStringLiteral("withinPresses"));
    within_presses_->setGeometry(within_caption_->geometry().right() + 6, 99, 64, 21);
    within_presses_->setMaxLength(16);
    within_presses_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), within_presses_));
    within_presses_->setAccessibleName(QStringLiteral("Presses"));
    within_presses_->setAccessibleDescription(
        QStringLiteral("A number of presses; the chance to reach the maximum within it is shown "
                       "next to it"));
    presses_caption_ =
        fitted_label(odds_group_, "withinPressesCaption", QStringLiteral("presses:"),
                     QRect(within_presses_->geometry().right() + 6, 103, 50, 13), true);
    presses_caption_->resize(presses_caption_->sizeHint().width(), 13);
    within_caption_->setBuddy(within_presses_);
    within_chance_ =
        figure(odds_group_, "withinChance", 103, QStringLiteral("Chance within the presses typed"));
    // The figure starts after "presses:" where a larger font pushes that past
    // the column of figures, and keeps its right edge.
    const int chance_left = std::max(within_chance_->x(), presses_caption_->geometry().right() + 6);
    within_chance_->setGeometry(chance_left, 103,
                                within_chance_->geometry().right() + 1 - chance_left, 13);

    luck_group_ = new GroupFrame(this, "luckGroup", QStringLiteral("Luck"), QRect(7, 134, 358, 82));
    const std::array<QString, 3> luck{QStringLiteral("This climb"),
                                      QStringLiteral("Chance of a longer climb"),
                                      QStringLiteral("Last finished climb")};
    const std::array<QByteArray, 3> luck_objects{"thisClimb", "longerChance", "lastClimb"};
    for (std::size_t i = 0; i < luck.size(); ++i) {
        const int top = 17 + row * static_cast<int>(i);
        luck_captions_[i] = caption(luck_group_, luck_objects[i], luck[i] + QLatin1Char(':'), top);
        luck_figures_[i] = figure(luck_group_, luck_objects[i], top, luck[i]);
    }
    // The last climb's standing gets a line of its own, under its length.
    luck_figures_[2]->setAccessibleDescription(
        QStringLiteral("Its length and the share of climbs that take longer"));
    luck_figures_[2]->setGeometry(165, 17 + row * 2, 185, 29);
    luck_figures_[2]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    chart_group_ = new GroupFrame(this, "chartGroup", QString(), QRect(7, 220, 358, 112));
    chart_ = new CdfChart(chart_group_);
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setGeometry(8, 17, 342, 87);
    session_panel_ = new SessionPanel(this, QPoint(7, 336));

    close_button_ = flat_button(this, "Btn_Close", QStringLiteral("Close"), QStringLiteral("close"),
                                QRect(292, 470, 73, 22));

    close_button_->setToolTip(caption_with_key(close_button_->text(), close_action()->shortcut()));
    export_button_ = flat_button(this, "exportClimbs", QStringLiteral("Export climbs…"),
                                 QStringLiteral("export"), QRect(7, 470, 112, 22));
    export_button_->setAccessibleName(QStringLiteral("Export climbs"));
    // Ctrl+E is the main window's key for the same export, which Qt also
    // offers while this tool window of it is active: bound here too it would
    // be ambiguous and do nothing.
    export_button_->setToolTip(
        caption_with_key(export_button_->text(), QKeySequence(Qt::CTRL | Qt::Key_E)));

    auto_run_button_ = flat_button(this, "autoRun", QStringLiteral("Auto-run…"),
                                   QStringLiteral("enchant"), QRect(125, 470, 90, 22));
    auto_run_button_->setAccessibleName(QStringLiteral("Auto-run"));
    // F5 is the main window's key, offered here too (see Ctrl+E above).
    auto_run_button_->setToolTip(
        caption_with_key(auto_run_button_->text(), QKeySequence(Qt::Key_F5)));
    connect(auto_run_button_, &QToolButton::clicked, this, &OddsWindow::autoRunRequested);

    connect(within_presses_, &QLineEdit::textChanged, this, &OddsWindow::show_within);
    connect(close_button_, &QToolButton::clicked, this, &OddsWindow::Btn_CloseClick);
    connect(export_button_, &QToolButton::clicked, this, &OddsWindow::exportClimbsRequested);
}

OddsWindow::~OddsWindow() = default;

void OddsWindow::FormShow()
{
    use_custom_pointer(*this);
    for (QGroupBox* group : {odds_group_, luck_group_, chart_group_})
        use_custom_pointer(*group);
    use_custom_pointer(*session_panel_);
    refresh();
    within_presses_->setFocus(Qt::OtherFocusReason);
}

void OddsWindow::Btn_CloseClick() { hide(); }

void OddsWindow::refresh()
{
    const TClimbParams params = TClimbParams::of(state_);
    if (!odds_ || odds_->params() != params) {
        current_walk_.reset(); // it reads the odds it was made with
        odds_ = std::make_unique<TClimbOdds>(
            params, std::vector<double>(std::begin(percentiles), std::end(percentiles)));
        current_walk_ = std::make_unique<TClimbWalk>(*odds_);
        last_longer_.reset();
        show_settings_figures();
        show_within();
    }
    show_luck();
    show_session();
}

void OddsWindow::show_settings_figures()
{
    const TClimbOdds& odds = *odds_;
    const QString max = QString::number(odds.params().max);
    odds_group_->setTitle(QStringLiteral("Odds to +") + max);
    chart_group_->setTitle(QStringLiteral("Chance to reach +%1 within K presses").arg(max));

    const double mean = odds.expected_presses();
    show_figure(figures_[0], qt(std::isinf(mean) && odds.reachable()
                                    ? format_presses_log10(odds.expected_presses_log10())
                                    : format_presses(mean)));
    // Without an end to the climb there is no end to crystallizing either.
    const double crystallizations = odds.expected_crystallizations();
    show_figure(figures_[1], !odds.reachable() ? QStringLiteral("\u221e")
                             : std::isinf(crystallizations)
                                 ? qt(format_presses_log10(odds.expected_crystallizations_log10()))
                                 : qt(format_presses(crystallizations)));

    // A percentile past a double is that far out only because the mean is:
    // there the climb is exponential to any precision, K = -ln(1 - q) E[T].
    const std::vector<double> presses = odds.presses_for_chances(percentiles);
    const std::array<double, 4>& chances = percentiles;
    for (std::size_t i = 0; i < 3; ++i) {
        std::u16string text = format_presses(presses[i]);
        if (std::isinf(presses[i]) && odds.reachable())
            text = format_presses_log10(odds.expected_presses_log10() +
                                        std::log10(-std::log1p(-chances[i])));
        show_figure(figures_[i + 2], qt(text));
    }
    chart_->set_samples(cdf_samples(odds, 161, presses[3]), odds.expected_presses_log10());
    chart_->setAccessibleName(chart_group_->title());
    chart_->setAccessibleDescription(
        odds.reachable() ? QStringLiteral("Half of all climbs end within %1 presses, 9 in 10 "
                                          "within %2, 99 in 100 within %3")
                               .arg(figures_[2]->text(), figures_[3]->text(), figures_[4]->text())
                         : QStringLiteral("The maximum can't be reached"));
    chart_->setAccessibleDescription(
        chart_->accessibleDescription() +
        QStringLiteral(". The purple steps are this session's finished climbs: the share done "
                       "within K presses"));
}

void OddsWindow::show_within()
{
    if (!odds_)
        return;
    bool ok = false;
    const double presses = within_presses_->text().toDouble(&ok);
    show_figure(within_chance_,
                ok ? qt(format_percent(odds_->chance_within(presses))) : QStringLiteral("\u2013"));
}

void OddsWindow::show_luck()
{
    const TClimbOdds& odds = *odds_;
    const bool same_settings = tracker_.params() == odds.params();
    std::optional<CdfChart::Mark> current_mark;
    std::optional<CdfChart::Mark> last_mark;
    auto mark = [&](double presses, double longer) {
        const double x =
            chart_->in_means() ? presses / std::pow(10.0, odds.expected_presses_log10()) : presses;
        return CdfChart::Mark{x, 1 - longer};
    };

    const std::optional<std::uint64_t> current = same_settings ? tracker_.current() : std::nullopt;
    if (current) {
        const auto presses = static_cast<double>(*current);
        const double longer = current_walk_->chance_longer(presses);
        show_figure(luck_figures_[0], (*current == 1 ? QStringLiteral("%1 press so far")
                                                     : QStringLiteral("%1 presses so far"))
                                          .arg(*current));
        show_figure(luck_figures_[1], qt(format_percent(longer)));
        current_mark = mark(presses, longer);
    } else {
        show_figure(luck_figures_[0], odds.params().max == 0 ? QStringLiteral("nothing to climb")
                                                             : QStringLiteral("starts at +0"));
        show_figure(luck_figures_[1], QStringLiteral("\u2013"));
    }

    const TClimbTracker::TFinished& finished = tracker_.finished();
    if (same_settings && finished.count > 0) {
        const auto presses = static_cast<double>(finished.last);
        if (!last_longer_ || last_longer_->first != finished.last)
            last_longer_.emplace(finished.last, current_walk_->chance_longer(presses));
        const double longer = last_longer_->second;
        show_figure(luck_figures_[2], QStringLiteral("%1 presses,\nluckier than %2 of climbs")
                                          .arg(finished.last)
                                          .arg(qt(format_percent(longer))));
        last_mark = mark(presses, longer);
    } else {
        show_figure(luck_figures_[2], QStringLiteral("none since the last Reset"));
    }
    chart_->set_marks(current_mark, last_mark);
}

void OddsWindow::show_session()
{
    session_panel_->show_session(session_.fairness(), default_random_seed());
    if (steps_revision_ == session_.revision())
        return;
    steps_revision_ = session_.revision();
    std::vector<QPointF> steps;
    for (const TSession::TCurvePoint& point : session_.climb_curve())
        steps.emplace_back(point.presses, point.share);
    chart_->set_session(std::move(steps));
}

} // namespace ui

} // namespace korvex
