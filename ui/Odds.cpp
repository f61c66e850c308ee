#include "ui/Odds.h"

#include "engine/press/random.h"
#include "engine/press/settings_editor.h"
#include "engine/press/text.h"
#include "ui/CdfChart.h"
#include "ui/GroupFrame.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/Pointers.h"
#include "ui/SessionPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

namespace korvex {

namespace ui {

namespace {

QString qt(const std::u16string& text) { return QString::fromStdU16String(text); }

constexpr int row = 16; // pixels from one line of figures to the next

// Median, 90th, 99th; the 99.9th ends the chart.
constexpr std::array<double, 4> percentiles{0.5, 0.9, 0.99, 0.999};
// A race off by no more than this is as exact as every other figure.
constexpr double race_tolerance = 1e-9;

// "off by at most 0.05 %" for an error bound, rounded up so that it still
// bounds: a percentage rounded to nearest could understate it.
QString off_by(double error)
{
    const double hundredths = std::min(std::ceil(error * 1e4), 1e4);
    if (hundredths <= 1)
        return QStringLiteral("off by less than 0.01 %");
    return QStringLiteral("off by at most %1").arg(qt(format_percent(hundredths / 1e4)));
}

// A figure's label reads to a screen reader as "<what>: <figure>", so the
// figure is heard with what it means.
void show_figure(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setAccessibleName(label->property("figure").toString() + QStringLiteral(": ") +
                             QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

// A whole number a field holds, or nothing where it holds none.
std::optional<std::uint32_t> whole(const QLineEdit* field)
{
    bool ok = false;
    const uint value = field->text().toUInt(&ok);
    return ok ? std::optional<std::uint32_t>(value) : std::nullopt;
}

// A decimal number a field holds ("12.5" or "12,5"), or nothing.
std::optional<double> decimal_number(const QLineEdit* field)
{
    bool ok = false;
    const double value =
        QString(field->text()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) && value >= 0 ? std::optional<double>(value) : std::nullopt;
}

// Presses, written from their logarithm where they do not fit a double.
QString presses_text(double presses, double log10_fallback, bool use_fallback)
{
    return qt(std::isinf(presses) && use_fallback ? format_presses_log10(log10_fallback)
                                                  : format_presses(presses));
}

// A figure in presses, and in money after it where a price is set:
// "1096.9 presses · 54845 gold".
QString with_money(const QString& presses, double cost, double cost_log10, double price,
                   const QString& currency)
{
    if (!(price > 0))
        return presses;
    QString money =
        qt(std::isinf(cost) && std::isfinite(cost_log10) ? format_presses_log10(cost_log10)
                                                         : format_presses(cost));
    if (!currency.isEmpty())
        money += QLatin1Char(' ') + currency;
    return presses + QStringLiteral(" presses \u00b7 ") + money;
}

// The failures a plan expects before it stands at its target: from the
// start, the chance of failing once, after which every climb from +0
// fails p^-n - 1 times on average and the failed one adds one,
// (1 - p^m) p^-n with m risky steps left and n in a whole climb. As a
// log10 too, for where it does not fit a double.
struct Crystallizations {
    double value = 0;
    double log10 = -INFINITY;
};
Crystallizations expected_crystallizations(const TClimbPlan& plan)
{
    const int target = target_level(plan);
    const int safe = plan.params.safe;
    const int n = std::max(0, target - safe);
    const int m = std::max(0, target - std::max<int>(safe, plan.start));
    if (m == 0)
        return {};
    const double p = plan.params.rate / 100.0;
    if (p <= 0)
        return {INFINITY, INFINITY};
    const double log_fail = std::log10(-std::expm1(m * std::log(p))); // 1 - p^m
    const double log10 = log_fail - n * std::log10(p);
    return {std::pow(10.0, log10), log10};
}

} // namespace

OddsWindow::OddsWindow(TEnchantState& state, const TClimbTracker& tracker, TSession& session,
                       QWidget* parent)
    : ToolWindow(parent, "oddsWindow", QStringLiteral("Korvex \u2022 Odds"), QSize(737, 564)),
      state_(state), tracker_(tracker), session_(session)
{
    // The plan's fields, in rows: a bold caption with its key, the field
    // right after it, the next caption after that, so a wider font moves
    // the row along rather than into itself.
    plan_group_ = new GroupFrame(this, "planGroup", QStringLiteral("Plan (A, the stored settings)"),
                                 QRect(7, 2, 358, 88));
    int x = 10;
    target_ = make_field(plan_group_, "targetLevel", QStringLiteral("&To +"), QRect(0, 14, 48, 21),
                         x, QStringLiteral("Target level"));
    x = target_->geometry().right() + 12;
    start_ = make_field(plan_group_, "startLevel", QStringLiteral("fro&m +"), QRect(0, 14, 48, 21),
                        x, QStringLiteral("Start level"));
    follow_ = new QCheckBox(QStringLiteral("&follows the item"), plan_group_);
    follow_->setObjectName(QStringLiteral("startFollows"));
    follow_->setChecked(true);
    follow_->adjustSize();
    follow_->move(start_->geometry().right() + 8, 14 + (21 - follow_->height()) / 2);
    follow_->setAccessibleDescription(
        QStringLiteral("While checked the start level is the level the item stands at now"));
    start_->setAccessibleDescription(
        QStringLiteral("The level the climb starts from; typing one stops it following the item"));
    x = 10;
    price_ = make_field(plan_group_, "price", QStringLiteral("&Price per press:"),
                        QRect(0, 38, 64, 21), x, QStringLiteral("Price per press"));
    x = price_->geometry().right() + 12;
    currency_ = make_field(plan_group_, "currency", QStringLiteral("C&urrency:"),
                           QRect(0, 38, 70, 21), x, QStringLiteral("Currency"));
    currency_->setMaxLength(10);
    currency_->setValidator(nullptr);
    currency_->setAccessibleDescription(
        QStringLiteral("The word written after every sum, such as gold"));
    x = 10;
    budget_ = make_field(plan_group_, "budget", QStringLiteral("&Budget:"), QRect(0, 62, 90, 21), x,
                         QStringLiteral("Budget"));
    for (QLineEdit* money : {price_, budget_}) {
        money->setMaxLength(16);
        money->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,12}([.,][0-9]{0,4})?")), money));
    }
    price_->setAccessibleDescription(
        QStringLiteral("What one press costs; with a price every figure shows in money too"));
    budget_->setAccessibleDescription(
        QStringLiteral("A sum of money; the chance to reach the target with it is shown below"));

    what_if_group_ = new GroupFrame(this, "whatIfGroup", QStringLiteral("What if\u2026 (B)"),
                                    QRect(372, 2, 358, 88));
    x = 10;
    b_rate_ = make_field(what_if_group_, "bRate", QStringLiteral("&Rate %:"), QRect(0, 14, 40, 21),
                         x, QStringLiteral("B's enchant rate"));
    b_rate_->setMaxLength(3);
    x = b_rate_->geometry().right() + 12;
    b_safe_ = make_field(what_if_group_, "bSafe", QStringLiteral("&Safe level:"),
                         QRect(0, 14, 48, 21), x, QStringLiteral("B's safe level"));
    x = 10;
    b_target_ = make_field(what_if_group_, "bTarget", QStringLiteral("T&o +"), QRect(0, 38, 48, 21),
                           x, QStringLiteral("B's target level"));
    x = b_target_->geometry().right() + 12;
    b_price_ = make_field(what_if_group_, "bPrice", QStringLiteral("Pr&ice per press:"),
                          QRect(0, 38, 64, 21), x, QStringLiteral("B's price per press"));
    b_price_->setMaxLength(16);
    b_price_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,12}([.,][0-9]{0,4})?")), b_price_));
    b_price_->setPlaceholderText(QStringLiteral("as A"));
    b_rate_->setText(QString::number(state_.enchant_rate));
    b_safe_->setText(QString::number(state_.safe_enchant));
    b_target_->setText(QString::number(state_.max_enchant));
    store_b_button_ = flat_button(what_if_group_, "storeB", QStringLiteral("Store B as settings"),
                                  QStringLiteral("ok"), QRect(204, 61, 146, 22));
    store_b_button_->setAccessibleDescription(
        QStringLiteral("Store B's rate and safe level as the settings, as the settings window's "
                       "OK does; this sets the counters and the record back to zero"));
    bind_keys(*this, *store_b_button_, {QKeySequence(Qt::CTRL | Qt::Key_Return)});

    a_figures_ = make_figures(QRect(7, 94, 358, 152), "", QString());
    b_figures_ = make_figures(QRect(372, 94, 358, 152), "b", QStringLiteral("B's "));
    a_figures_.group->setObjectName(QStringLiteral("oddsGroup"));
    b_figures_.group->setObjectName(QStringLiteral("bOddsGroup"));

    // A's within row takes the presses typed; B's reads the same number.
    QGroupBox* odds_group = a_figures_.group;
    QLabel* within_caption = a_figures_.within_caption;
    within_caption->setText(QStringLiteral("&Within"));
    within_caption->resize(within_caption->sizeHint().width(), 13);
    within_presses_ = new QLineEdit(QStringLiteral("1000"), odds_group);
    within_presses_->setObjectName(QStringLiteral("withinPresses"));
    within_presses_->setGeometry(within_caption->geometry().right() + 6, 99, 64, 21);
    within_presses_->setMaxLength(16);
    within_presses_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), within_presses_));
    within_presses_->setAccessibleName(QStringLiteral("Presses"));
    within_presses_->setAccessibleDescription(
        QStringLiteral("A number of presses; the chance to reach the target within it is shown "
                       "next to it, for A and for B"));
    presses_caption_ =
        fitted_label(odds_group, "withinPressesCaption", QStringLiteral("presses:"),
                     QRect(within_presses_->geometry().right() + 6, 103, 50, 13), true);
    presses_caption_->resize(presses_caption_->sizeHint().width(), 13);
    within_caption->setBuddy(within_presses_);
    // The figure starts after "presses:" where a larger font pushes that past
    // the column of figures, and keeps its right edge.
    QLabel* within_chance = a_figures_.within;
    const int chance_left = std::max(within_chance->x(), presses_caption_->geometry().right() + 6);
    within_chance->setGeometry(chance_left, 103,
                               within_chance->geometry().right() + 1 - chance_left, 13);

    luck_group_ = new GroupFrame(this, "luckGroup", QStringLiteral("Luck"), QRect(7, 250, 358, 82));
    const std::array<QString, 3> luck{QStringLiteral("This climb"),
                                      QStringLiteral("Chance of a longer climb"),
                                      QStringLiteral("Last finished climb")};
    const std::array<QByteArray, 3> luck_objects{"thisClimb", "longerChance", "lastClimb"};
    for (std::size_t i = 0; i < luck.size(); ++i) {
        const int top = 17 + row * static_cast<int>(i);
        luck_captions_[i] = fitted_label(luck_group_, (luck_objects[i] + "Caption").constData(),
                                         luck[i] + QLatin1Char(':'), QRect(10, top, 150, 13), true);
        luck_figures_[i] = fitted_label(luck_group_, luck_objects[i].constData(), QString(),
                                        QRect(165, top, 185, 13), false);
        luck_figures_[i]->setProperty("figure", luck[i]);
        luck_figures_[i]->setAccessibleName(luck[i]);
        luck_figures_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // The last climb's standing gets a line of its own, under its length.
    luck_figures_[2]->setAccessibleDescription(
        QStringLiteral("Its length and the share of climbs that take longer"));
    luck_figures_[2]->setGeometry(165, 17 + row * 2, 185, 29);
    luck_figures_[2]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    race_group_ =
        new GroupFrame(this, "raceGroup", QStringLiteral("A against B"), QRect(372, 250, 358, 82));
    // Until the first answer comes (the plans are worked out on a thread),
    // the race says so rather than standing empty for a screen reader.
    race_ = fitted_label(race_group_, "race", QStringLiteral("Working out the figures\u2026"),
                         QRect(10, 17, 338, 42), false);
    race_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    race_->setProperty("figure", QStringLiteral("Which setup gets there first"));
    race_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    exactness_ = fitted_label(race_group_, "exactness", QString(), QRect(10, 61, 338, 13), false);
    exactness_->setProperty("figure", QStringLiteral("Precision"));

    chart_group_ = new GroupFrame(this, "chartGroup", QString(), QRect(7, 336, 358, 196));
    chart_ = new CdfChart(chart_group_);
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setGeometry(8, 17, 342, 150);
    chart_->set_names(QStringLiteral("A: stored"), QStringLiteral("B: what if"));
    readout_ = fitted_label(chart_group_, "chartReadout", QString(), QRect(8, 172, 342, 13), false);
    readout_->setProperty("figure", QStringLiteral("Chart"));
    session_panel_ = new SessionPanel(this, QPoint(372, 336));

    close_button_ = flat_button(this, "Btn_Close", QStringLiteral("Close"), QStringLiteral("close"),
                                QRect(657, 538, 73, 22));
    close_button_->setToolTip(caption_with_key(close_button_->text(), close_action()->shortcut()));
    export_button_ = flat_button(this, "exportClimbs", QStringLiteral("Export climbs…"),
                                 QStringLiteral("export"), QRect(7, 538, 112, 22));
    export_button_->setAccessibleName(QStringLiteral("Export climbs"));
    // Ctrl+E is the main window's key for the same export, which Qt also
    // offers while this tool window of it is active: bound here too it would
    // be ambiguous and do nothing.
    export_button_->setToolTip(
        caption_with_key(export_button_->text(), QKeySequence(Qt::CTRL | Qt::Key_E)));

    auto_run_button_ = flat_button(this, "autoRun", QStringLiteral("Auto-run…"),
                                   QStringLiteral("enchant"), QRect(125, 538, 90, 22));
    auto_run_button_->setAccessibleName(QStringLiteral("Auto-run"));
    // F5 is the main window's key, offered here too (see Ctrl+E above).
    auto_run_button_->setToolTip(
        caption_with_key(auto_run_button_->text(), QKeySequence(Qt::Key_F5)));
    connect(auto_run_button_, &QToolButton::clicked, this, &OddsWindow::autoRunRequested);
    // Tab runs through A's plan, the presses typed, B, then the chart.
    QWidget* order[] = {target_,         start_,  follow_, currency_, price_,   budget_,
                        within_presses_, b_rate_, b_safe_, b_target_, b_price_, chart_};
    std::swap(order[3], order[4]); // price before its currency
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    for (QLineEdit* field : {target_, price_, currency_, budget_, within_presses_, b_rate_, b_safe_,
                             b_target_, b_price_})
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            if (field == target_)
                target_typed_ = true;
            schedule_recompute();
        });
    connect(start_, &QLineEdit::textEdited, this, &OddsWindow::start_edited);
    connect(follow_, &QCheckBox::toggled, this, &OddsWindow::follow_toggled);
    connect(chart_, &CdfChart::readoutChanged, this, [this](const QString& text) {
        show_figure(readout_, text.isEmpty()
                                  ? QStringLiteral("Point at the chart, or Tab to it and use "
                                                   "\u2190 \u2192")
                                  : text);
    });
    // The plans are worked out once the events at hand are done: keys held
    // down or typed fast, and presses in a row, cost one working out, not
    // one each.
    recompute_timer_ = new QTimer(this);
    recompute_timer_->setSingleShot(true);
    recompute_timer_->setInterval(0);
    connect(recompute_timer_, &QTimer::timeout, this, &OddsWindow::recompute);
    worker_ = std::make_unique<PlanWorker>([this] {
        QMetaObject::invokeMethod(this, &OddsWindow::answer_delivered, Qt::QueuedConnection);
    });
    connect(store_b_button_, &QToolButton::clicked, this, &OddsWindow::StoreBClick);
    connect(close_button_, &QToolButton::clicked, this, &OddsWindow::Btn_CloseClick);
    connect(export_button_, &QToolButton::clicked, this, &OddsWindow::exportClimbsRequested);
    show_figure(readout_, QString());
    Q_EMIT chart_->readoutChanged(QString());
}

OddsWindow::~OddsWindow() = default;

QLineEdit* OddsWindow::make_field(QWidget* parent, const char* name, const QString& caption,
                                  const QRect& geometry, int caption_left,
                                  const QString& reader_name)
{
    const QByteArray object(name);
    QLabel* label = fitted_label(parent, (object + "Caption").constData(), caption,
                                 QRect(caption_left, geometry.y() + 4, 10, 13), true);
    label->resize(label->sizeHint().width(), 13);
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(label->geometry().right() + 5, geometry.y(), geometry.width(),
                       geometry.height());
    field->setMaxLength(5);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
    field->setAccessibleName(reader_name);
    label->setBuddy(field);
    return field;
}

OddsWindow::Figures OddsWindow::make_figures(const QRect& geometry, const char* prefix,
                                             const QString& reader_prefix)
{
    // Captions bold on the left, figures on the right, as in the settings
    // window; a caption's object name is its figure's with "Caption".
    Figures out;
    out.group = new GroupFrame(this, "", QString(), geometry);
    auto name = [&](const char* figure) {
        QByteArray object(prefix);
        if (object.isEmpty())
            return QByteArray(figure);
        object += static_cast<char>(std::toupper(static_cast<unsigned char>(figure[0])));
        return object + (figure + 1);
    };
    auto caption = [&](const char* figure, const QString& text, int top) {
        return fitted_label(out.group, (name(figure) + "Caption").constData(), text,
                            QRect(10, top, 130, 13), true);
    };
    auto value = [&](const char* figure, int top, const QString& reader) {
        QLabel* label = fitted_label(out.group, name(figure).constData(), QString(),
                                     QRect(145, top, 205, 13), false);
        label->setProperty("figure",
                           reader_prefix.isEmpty() ? reader : reader_prefix + reader.toLower());
        label->setAccessibleName(label->property("figure").toString());
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return label;
    };
    const std::array<QString, 5> names{QStringLiteral("Expected presses"),
                                       QStringLiteral("Expected crystallizations"),
                                       QStringLiteral("Median"), QStringLiteral("90th percentile"),
                                       QStringLiteral("99th percentile")};
    const std::array<const char*, 5> objects{"expectedPresses", "expectedCrystallizations",
                                             "median", "percentile90", "percentile99"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int top = 17 + row * static_cast<int>(i);
        out.captions[i] = caption(objects[i], names[i] + QLatin1Char(':'), top);
        out.values[i] = value(objects[i], top, names[i]);
    }
    out.values[2]->setAccessibleDescription(QStringLiteral("Half of all climbs take at most this"));
    out.values[3]->setAccessibleDescription(QStringLiteral("9 climbs in 10 take at most this"));
    out.values[4]->setAccessibleDescription(QStringLiteral("99 climbs in 100 take at most this"));
    out.within_caption = caption("within", QStringLiteral("Within"), 103);
    out.within = value("withinChance", 103, QStringLiteral("Chance within the presses typed"));
    out.budget_caption = caption("budgetChance", QStringLiteral("Within the budget:"), 127);
    out.budget = value("budgetChance", 127, QStringLiteral("Chance within the budget"));
    out.budget->setAccessibleDescription(
        QStringLiteral("The chance to reach the target with the presses the budget pays for"));
    return out;
}

void OddsWindow::FormShow()
{
    use_custom_pointer(*this);
    for (QGroupBox* group : {plan_group_, what_if_group_, a_figures_.group, b_figures_.group,
                             luck_group_, race_group_, chart_group_})
        use_custom_pointer(*group);
    use_custom_pointer(*session_panel_);
    refresh();
    // Opened, the window shows its figures at once.
    recompute_timer_->stop();
    recompute();
    within_presses_->setFocus(Qt::OtherFocusReason);
}

void OddsWindow::Btn_CloseClick() { hide(); }

TClimbPlan OddsWindow::plan_a() const
{
    TClimbPlan plan;
    plan.params = TClimbParams::of(state_);
    const std::uint16_t max = plan.params.max;
    const std::uint32_t typed = whole(target_).value_or(max);
    plan.target = static_cast<std::uint16_t>(
        std::clamp<std::uint32_t>(typed, std::min<std::uint32_t>(1, max), max));
    const std::uint32_t start =
        follow_->isChecked() ? state_.enchant_level : whole(start_).value_or(0);
    plan.start = static_cast<std::uint16_t>(std::min<std::uint32_t>(start, plan.target));
    return plan;
}

TClimbPlan OddsWindow::plan_b() const
{
    TClimbPlan plan;
    plan.params.rate = static_cast<std::uint8_t>(
        std::min<std::uint32_t>(whole(b_rate_).value_or(state_.enchant_rate), 100));
    plan.params.safe = static_cast<std::uint16_t>(
        std::min<std::uint32_t>(whole(b_safe_).value_or(state_.safe_enchant), 65535));
    plan.params.max = state_.max_enchant;
    const std::uint16_t max = plan.params.max;
    const std::uint32_t typed = whole(b_target_).value_or(max);
    plan.target = static_cast<std::uint16_t>(
        std::clamp<std::uint32_t>(typed, std::min<std::uint32_t>(1, max), max));
    plan.start = std::min(plan_a().start, plan.target);
    return plan;
}

double OddsWindow::price_a() const { return decimal_number(price_).value_or(0); }

double OddsWindow::price_b() const { return decimal_number(b_price_).value_or(price_a()); }

PlanRequest OddsWindow::request() const
{
    PlanRequest out;
    out.a = plan_a();
    out.b = plan_b();
    out.price_a = price_a();
    out.price_b = price_b();
    out.within = whole(within_presses_);
    if (!budget_->text().isEmpty())
        out.budget = decimal_number(budget_);
    out.chances.assign(std::begin(percentiles), std::end(percentiles));
    out.chart_points = 161;
    // A from a level above +0 with the stored settings: the whole climb's
    // curve goes beside it.
    out.whole_climb = out.a.start != 0 && target_level(out.a) == state_.max_enchant &&
                      out.a.params == TClimbParams::of(state_);
    return out;
}

void OddsWindow::refresh()
{
    const TClimbParams params = TClimbParams::of(state_);
    if (!odds_ || odds_->params() != params) {
        current_walk_.reset(); // it reads the odds it was made with
        odds_ = std::make_unique<TClimbOdds>(params);
        current_walk_ = std::make_unique<TClimbWalk>(*odds_);
        last_longer_.reset();
    }
    // The target follows the maximum until the user types one, and a typed
    // one stays within the maximum.
    if (!target_typed_ || whole(target_).value_or(0) > params.max) {
        const QSignalBlocker blocker(target_);
        target_->setText(QString::number(params.max));
    }
    if (shown_max_ != params.max && whole(b_target_).value_or(0) > params.max)
        b_target_->setText(QString::number(params.max));
    shown_max_ = params.max;
    if (follow_->isChecked()) {
        const QSignalBlocker blocker(start_);
        start_->setText(QString::number(state_.enchant_level));
    }
    schedule_recompute();
    show_luck();
    show_session();
}

void OddsWindow::start_edited()
{
    // Typing a level stops the start following the item; checking the box
    // again makes it follow.
    if (follow_->isChecked()) {
        const QSignalBlocker blocker(follow_);
        follow_->setChecked(false);
    }
    schedule_recompute();
}

void OddsWindow::follow_toggled(bool follow)
{
    if (follow) {
        const QSignalBlocker blocker(start_);
        start_->setText(QString::number(state_.enchant_level));
    }
    schedule_recompute();
}

void OddsWindow::schedule_recompute()
{
    if (!recompute_timer_->isActive())
        recompute_timer_->start();
}

void OddsWindow::recompute()
{
    PlanRequest wanted = request();
    if (asked_ == wanted) {
        // Only the currency word can have changed.
        if (!working_ && a_.odds && currency_->text().trimmed() != shown_currency_) {
            shown_currency_ = currency_->text().trimmed();
            show_figures(a_, a_figures_);
            show_figures(b_, b_figures_);
        }
        return;
    }
    asked_ = wanted;
    // The groups' titles (their names for a screen reader) are known before
    // their figures are: they don't wait for the first answer.
    if (!a_.odds) {
        title_figures(a_figures_, asked_->a);
        title_figures(b_figures_, asked_->b);
        name_chart(asked_->a);
    }
    const auto [id, idle] = worker_->ask(std::move(wanted));
    asked_id_ = id;
    // Where the worker was idle, most plans are worked out within a frame:
    // waiting that long shows them at once, as if worked out here. Where it
    // is still on an older plan, waiting is no use.
    if (std::optional<PlanAnswer> answer =
            worker_->take(id, idle ? std::chrono::milliseconds(10) : std::chrono::milliseconds(0)))
        show_answer(std::move(*answer));
    else if (!working_) {
        working_ = true;
        show_exactness();
    }
}

void OddsWindow::answer_delivered()
{
    if (std::optional<PlanAnswer> answer = worker_->take_latest())
        show_answer(std::move(*answer));
}

void OddsWindow::show_answer(PlanAnswer answer)
{
    const PlanRequest& request = answer.request;
    const bool a_changed = !a_.odds || a_.plan != request.a || a_.price != request.price_a;
    const bool b_changed = !b_.odds || b_.plan != request.b || b_.price != request.price_b;
    const bool plans_changed =
        !a_.odds || a_.plan != request.a || b_.plan != request.b || !shown_.a;
    // An answer to a plan that newer presses or edits overtook is shown
    // meanwhile, and the window goes on saying it is working out the newest.
    const bool overtaken = answer.id != asked_id_;
    a_ = {request.a, request.price_a, answer.a, answer.a_presses};
    b_ = {request.b, request.price_b, answer.b, answer.b_presses};
    shown_ = std::move(answer);
    working_ = overtaken;
    const QString currency = currency_->text().trimmed();
    const bool currency_changed = currency != shown_currency_;
    shown_currency_ = currency;
    if (a_changed || currency_changed)
        show_figures(a_, a_figures_);
    if (b_changed || currency_changed)
        show_figures(b_, b_figures_);
    show_within();
    show_budget();
    if (plans_changed) {
        show_race();
        show_chart();
        show_luck();    // its marks stand on A's chart
        show_session(); // and the session's steps
    }
    show_exactness();
}

void OddsWindow::show_figures(const Setup& setup, Figures& figures)
{
    const TPlanOdds& odds = *setup.odds;
    const TClimbPlan& plan = setup.plan;
    title_figures(figures, plan);
    const QString& currency = shown_currency_;
    const double price = setup.price;

    const double mean = odds.expected_presses();
    const double mean_log10 = odds.expected_presses_log10();
    const bool reachable = odds.reachable();
    show_figure(figures.values[0],
                with_money(presses_text(mean, mean_log10, reachable), expected_cost(odds, price),
                           mean_log10 + std::log10(price), price, currency));
    // Without an end to the climb there is no end to crystallizing either.
    const Crystallizations crystallizations = expected_crystallizations(plan);
    show_figure(figures.values[1],
                !reachable ? QStringLiteral("\u221e")
                           : presses_text(crystallizations.value, crystallizations.log10, true));

    // A percentile past a double is that far out only because the mean is:
    // there the climb is exponential to any precision, K = -ln(1 - q) E[T].
    const std::vector<double>& presses = setup.presses;
    for (std::size_t i = 0; i < 3; ++i) {
        const double log10 = mean_log10 + std::log10(-std::log1p(-percentiles[i]));
        show_figure(figures.values[i + 2], with_money(presses_text(presses[i], log10, reachable),
                                                      cost_of(presses[i], price),
                                                      log10 + std::log10(price), price, currency));
    }
}

void OddsWindow::show_within()
{
    const std::optional<std::uint32_t> presses = shown_.request.within;
    auto chance = [&](double within) {
        return presses ? qt(format_percent(within)) : QStringLiteral("\u2013");
    };
    show_figure(a_figures_.within, chance(shown_.a_within));
    const QString caption = QStringLiteral("Within %1 presses:")
                                .arg(presses ? QString::number(*presses) : QStringLiteral("K"));
    b_figures_.within_caption->setText(caption);
    b_figures_.within->setProperty("figure",
                                   QStringLiteral("B's chance ") + caption.chopped(1).toLower());
    show_figure(b_figures_.within, chance(shown_.b_within));
}

void OddsWindow::show_budget()
{
    const std::optional<double> budget = shown_.request.budget;
    auto chance = [&](const Setup& setup, double within) {
        if (!budget)
            return QStringLiteral("\u2013");
        if (!(setup.price > 0))
            return QStringLiteral("set a price per press");
        const double presses = presses_in_budget(*budget, setup.price);
        return qt(format_percent(within)) +
               QStringLiteral(" (%1 presses)").arg(qt(format_presses(presses)));
    };
    show_figure(a_figures_.budget, chance(a_, shown_.a_budget));
    show_figure(b_figures_.budget, chance(b_, shown_.b_budget));
}

void OddsWindow::show_race()
{
    const TRace& race = shown_.race;
    auto percent = [](double chance) { return qt(format_percent(chance)); };
    const std::uint16_t a_target = target_level(a_.plan);
    const std::uint16_t b_target = target_level(b_.plan);
    const QString first = a_target == b_target
                              ? QStringLiteral("A reaches +%1 first in %2 of cases,")
                                    .arg(a_target)
                                    .arg(percent(race.a_first))
                              : QStringLiteral("A (to +%1) gets there first in %2 of cases,")
                                    .arg(a_target)
                                    .arg(percent(race.a_first));
    const QString second =
        a_target == b_target
            ? QStringLiteral("B in %1,").arg(percent(race.b_first))
            : QStringLiteral("B (to +%1) in %2,").arg(b_target).arg(percent(race.b_first));
    const QString third = QStringLiteral("the same press %1").arg(percent(race.same));
    race_->setText(first + QLatin1Char('\n') + second + QLatin1Char('\n') + third);
    race_->setAccessibleName(first + QLatin1Char(' ') + second + QLatin1Char(' ') + third);
}

void OddsWindow::show_exactness()
{
    if (working_) {
        show_figure(exactness_, QStringLiteral("Working out the figures\u2026"));
        return;
    }
    // Every plan's figures are exact; where the race can only be bounded,
    // the window says so.
    if (shown_.race_error > race_tolerance)
        show_figure(exactness_,
                    QStringLiteral("A against B bounded: ") + off_by(shown_.race_error));
    else
        show_figure(exactness_, QStringLiteral("Every figure is exact."));
}

void OddsWindow::show_chart()
{
    const TPlanOdds& a = *a_.odds;
    name_chart(a_.plan);
    chart_->set_samples(TCdfSamples(shown_.a_samples), TCdfSamples(shown_.b_samples),
                        a.expected_presses_log10());
    chart_->set_whole_climb(std::vector<double>(shown_.whole));
    const auto& values = a_figures_.values;
    chart_->set_summary(a.reachable()
                            ? QStringLiteral("Half of all climbs end within %1 presses, 9 in 10 "
                                             "within %2, 99 in 100 within %3")
                                  .arg(values[2]->text(), values[3]->text(), values[4]->text())
                            : QStringLiteral("The target can't be reached"));
}

void OddsWindow::title_figures(Figures& figures, const TClimbPlan& plan)
{
    figures.group->setTitle(
        (&figures == &b_figures_ ? QStringLiteral("B: odds to +") : QStringLiteral("Odds to +")) +
        QString::number(target_level(plan)) + QStringLiteral(" from +") +
        QString::number(plan.start));
}

void OddsWindow::name_chart(const TClimbPlan& a)
{
    chart_group_->setTitle(
        QStringLiteral("Chance to reach +%1 within K presses").arg(target_level(a)));
    chart_->setAccessibleName(chart_group_->title());
}

void OddsWindow::show_luck()
{
    const TClimbOdds& odds = *odds_;
    const bool same_settings = tracker_.params() == odds.params();
    std::optional<CdfChart::Mark> current_mark;
    std::optional<CdfChart::Mark> last_mark;
    const bool whole_climb = whole_climb_on_chart();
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
    if (!whole_climb) {
        current_mark.reset();
        last_mark.reset();
    }
    chart_->set_marks(current_mark, last_mark);
}

bool OddsWindow::whole_climb_on_chart() const
{
    // A is the whole climb, or starts above +0 with the stored settings and
    // the whole climb's curve was worked out beside it.
    return a_.odds && target_level(a_.plan) == state_.max_enchant &&
           a_.plan.params == TClimbParams::of(state_) &&
           (a_.plan.start == 0 || !shown_.whole.empty());
}

void OddsWindow::show_session()
{
    session_panel_->show_session(session_.fairness(), default_random_seed());
    const std::pair<std::uint64_t, bool> shown{session_.revision(), whole_climb_on_chart()};
    if (steps_shown_ == shown)
        return;
    steps_shown_ = shown;
    std::vector<QPointF> steps;
    if (shown.second)
        for (const TSession::TCurvePoint& point : session_.climb_curve())
            steps.emplace_back(point.presses, point.share);
    chart_->set_session(std::move(steps));
}

void OddsWindow::StoreBClick()
{
    // The settings window's own rules: its fields filled from the state,
    // B's rate and safe level typed over them, then its OK.
    TSettingsEditor editor(state_);
    editor.FormShow();
    editor.set_text(TSettingsEditor::Field::Edit2, b_rate_->text().toStdU16String());
    editor.set_text(TSettingsEditor::Field::Edit3, b_safe_->text().toStdU16String());
    const TSettingsEditor::TOkResult result = editor.Btn_OKClick();
    if (!result.stored) {
        show_refusal(message_box_, qt(result.message));
        return;
    }
    Q_EMIT settingsStored();
}

} // namespace ui

} // namespace korvex
