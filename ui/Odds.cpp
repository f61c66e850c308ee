#include "ui/Odds.h"

#include "engine/press/random.h"
#include "engine/rules/rulebook.h"
#include "ui/CdfChart.h"
#include "ui/Keys.h"
#include "ui/Look.h"
#include "ui/LuckPanel.h"
#include "ui/OddsChart.h"
#include "ui/OddsField.h"
#include "ui/OddsFigures.h"
#include "ui/OddsPlanFields.h"
#include "ui/OddsRace.h"
#include "ui/OddsStoreB.h"
#include "ui/OddsText.h"
#include "ui/Pointers.h"
#include "ui/SessionPanel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <chrono>
#include <cmath>

namespace korvex {

namespace ui {

OddsWindow::OddsWindow(TEnchantState& state, const TClimbTracker& tracker, TSession& session,
                       QWidget* parent)
    : ToolWindow(parent, "oddsWindow", QStringLiteral("Korvex \u2022 Odds"), QSize(737, 564),
                 Sizing::FitsScreen),
      state_(state), tracker_(tracker), session_(session)
{
    rules_notice_ = new QLabel(this);
    rules_notice_->setObjectName(QStringLiteral("oddsRulesNotice"));
    rules_notice_->setWordWrap(true);
    rules_notice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rules_notice_->setAccessibleName(QStringLiteral("Rules in force"));
    rules_notice_->hide();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("oddsParts"));
    fields_ = new OddsPlanFields(content, state_);
    store_b_button_ = store_b_button(*this, fields_->what_if_group());
    a_figures_ = new OddsFigures(content, OddsFigures::Setup::A);
    b_figures_ = new OddsFigures(content, OddsFigures::Setup::B);
    luck_ = new LuckPanel(content);
    race_ = new OddsRace(content);
    chart_group_ = new OddsChart(content);
    session_panel_ = new SessionPanel(content, QPoint(0, 0));
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("oddsScroll"));
    scroll_->setWidget(content);
    // The parts take the focus themselves; the area around them is no stop for Tab.
    scroll_->setFocusPolicy(Qt::NoFocus);

    close_button_ = flat_button(this, "Btn_Close", QStringLiteral("Close"), QStringLiteral("close"),
                                QRect(0, 0, 73, 22));
    close_button_->setToolTip(caption_with_key(close_button_->text(), close_action()->shortcut()));
    export_button_ = flat_button(this, "exportClimbs", QStringLiteral("Export climbs…"),
                                 QStringLiteral("export"), QRect(0, 0, 112, 22));
    export_button_->setAccessibleName(QStringLiteral("Export climbs"));
    // Ctrl+E is the main window's key for the same export, which Qt also
    // offers while this tool window of it is active: bound here too it would
    // be ambiguous and do nothing.
    export_button_->setToolTip(
        caption_with_key(export_button_->text(), QKeySequence(Qt::CTRL | Qt::Key_E)));
    auto_run_button_ = flat_button(this, "autoRun", QStringLiteral("Auto-run…"),
                                   QStringLiteral("enchant"), QRect(0, 0, 90, 22));
    auto_run_button_->setAccessibleName(QStringLiteral("Auto-run"));
    // F5 is the main window's key, offered here too (see Ctrl+E above).
    auto_run_button_->setToolTip(
        caption_with_key(auto_run_button_->text(), QKeySequence(Qt::Key_F5)));
    records_button_ = flat_button(this, "records", QStringLiteral("Records…"),
                                  QStringLiteral("status"), QRect(0, 0, 84, 22));
    records_button_->setAccessibleName(QStringLiteral("Records"));
    // The main window's key, offered here too (see Ctrl+E above).
    records_button_->setToolTip(caption_with_key(
        records_button_->text(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)));
    lay_out();

    // Tab runs through A's plan, the presses typed, B, then the chart.
    QList<QWidget*> order = fields_->a_tab_order();
    order << a_figures_->presses_field() << fields_->b_tab_order() << &chart_group_->chart();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(fields_, &OddsPlanFields::edited, this, &OddsWindow::schedule_recompute);
    connect(fields_, &OddsPlanFields::openRulesRequested, this, &OddsWindow::open_b_rules);
    connect(a_figures_->presses_field(), &QLineEdit::textEdited, this,
            &OddsWindow::schedule_recompute);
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
    connect(auto_run_button_, &QToolButton::clicked, this, &OddsWindow::autoRunRequested);
    connect(records_button_, &QToolButton::clicked, this, &OddsWindow::recordsRequested);
}

OddsWindow::~OddsWindow() = default;

void OddsWindow::lay_out()
{
    // Two columns of groups, each at least as wide as its controls were
    // placed for and sharing any width beyond; the chart below them takes
    // what height there is. Where the window is smaller than that, the
    // groups scroll and the buttons stay in view under them.
    QWidget* content = scroll_->widget();
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(4);
    QWidget* fixed_height[] = {fields_->plan_group(), fields_->what_if_group(), a_figures_,
                               b_figures_,            luck_,                    race_,
                               session_panel_};
    for (QWidget* group : fixed_height) {
        group->setMinimumSize(group->size());
        group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    chart_group_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(fields_->plan_group(), 0, 0);
    grid->addWidget(fields_->what_if_group(), 0, 1);
    grid->addWidget(a_figures_, 1, 0);
    grid->addWidget(b_figures_, 1, 1);
    grid->addWidget(luck_, 2, 0);
    grid->addWidget(race_, 2, 1);
    grid->addWidget(chart_group_, 3, 0);
    grid->addWidget(session_panel_, 3, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The groups stand on the window's own background, as in the other windows.
    scroll_->viewport()->setBackgroundRole(QPalette::Window);
    content->setBackgroundRole(QPalette::Window);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QToolButton* button : {export_button_, auto_run_button_, records_button_, close_button_})
        button->setFixedSize(button->size());
    buttons->addWidget(export_button_);
    buttons->addWidget(auto_run_button_);
    buttons->addWidget(records_button_);
    buttons->addStretch(1);
    buttons->addWidget(close_button_);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(7, 2, 7, 4);
    window->setSpacing(6);
    window->addWidget(rules_notice_);
    window->addWidget(scroll_, 1);
    window->addLayout(buttons);
}

void OddsWindow::FormShow()
{
    use_custom_pointer(*this);
    use_custom_pointer(*scroll_->viewport());
    for (QWidget* part : scroll_->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        use_custom_pointer(*part);
    refresh();
    // Opened, the window shows its figures at once.
    recompute_timer_->stop();
    recompute();
    a_figures_->presses_field()->setFocus(Qt::OtherFocusReason);
}

void OddsWindow::Btn_CloseClick() { hide(); }

PlanRequest OddsWindow::request() const
{
    return fields_->request(whole_number(*a_figures_->presses_field()));
}

void OddsWindow::refresh()
{
    show_rules_notice();
    fields_->follow_state();
    schedule_recompute();
    show_luck();
    show_session();
}

void OddsWindow::show_rules_notice()
{
    if (!state_.rules) {
        rules_notice_->hide();
        return;
    }
    const QString rulebook =
        state_.rules->name.empty()
            ? QStringLiteral("A rulebook")
            : QStringLiteral("The rulebook \u201C%1\u201D").arg(QString::fromStdString(state_.rules->name));
    const QString text =
        rulebook + QStringLiteral(" is in force: A's figures follow it, up to +%1.")
                       .arg(max_in_force(state_));
    rules_notice_->setText(text);
    rules_notice_->setAccessibleDescription(text);
    rules_notice_->show();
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
        if (!working_ && a_.odds && fields_->currency() != shown_currency_) {
            shown_currency_ = fields_->currency();
            a_figures_->show_figures(*a_.odds, a_.presses, shown_currency_);
            b_figures_->show_figures(*b_.odds, b_.presses, shown_currency_);
        }
        return;
    }
    asked_ = wanted;
    // The groups' titles (their names for a screen reader) say which plans
    // the fields ask for as soon as they are asked for, so they agree with
    // the fields while the figures are still being worked out.
    a_figures_->title(asked_->a);
    b_figures_->title(asked_->b);
    if (!a_.odds)
        chart_group_->name_for(asked_->a);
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
    const bool a_changed = !a_.odds || a_.setup != request.setup_a();
    const bool b_changed = !b_.odds || b_.setup != request.setup_b();
    const bool plans_changed = !a_.odds || a_.setup.plan != request.a ||
                               a_.setup.rules != request.a_rules ||
                               a_.setup.failures != request.a_failures ||
                               b_.setup.plan != request.b || b_.setup.rules != request.b_rules ||
                               !shown_.a;
    // An answer to a plan that newer presses or edits overtook is shown
    // meanwhile, and the window goes on saying it is working out the newest.
    const bool overtaken = answer.id != asked_id_;
    a_ = {request.setup_a(), answer.a, answer.a_presses};
    b_ = {request.setup_b(), answer.b, answer.b_presses};
    shown_ = std::move(answer);
    working_ = overtaken;
    const QString currency = fields_->currency();
    const bool currency_changed = currency != shown_currency_;
    shown_currency_ = currency;
    if (a_changed || currency_changed)
        a_figures_->show_figures(*a_.odds, a_.presses, shown_currency_);
    if (b_changed || currency_changed)
        b_figures_->show_figures(*b_.odds, b_.presses, shown_currency_);
    show_within_and_budget();
    if (plans_changed) {
        race_->show_race(shown_.race, target_level(a_.setup.plan), target_level(b_.setup.plan),
                         !a_.odds->reachable() && !b_.odds->reachable());
        show_chart();
        show_luck();    // its marks stand on A's chart
        show_session(); // and the session's steps
    }
    show_exactness();
}

void OddsWindow::show_exactness() { race_->show_exactness(working_, shown_.race_error); }

void OddsWindow::show_within_and_budget()
{
    const std::optional<std::uint64_t> presses = shown_.request.within;
    a_figures_->show_within(presses, shown_.a_within);
    b_figures_->show_within(presses, shown_.b_within);
    const std::optional<double> budget = shown_.request.budget;
    a_figures_->show_budget(budget, *a_.odds, shown_.a_budget);
    b_figures_->show_budget(budget, *b_.odds, shown_.b_budget);
}

void OddsWindow::show_chart()
{
    const TSetupOdds& a = *a_.odds;
    CdfChart& chart = chart_group_->chart();
    chart_group_->name_for(a_.setup.plan);
    chart.set_samples(TCdfSamples(shown_.a_samples), TCdfSamples(shown_.b_samples),
                      a.expected_presses_log10());
    chart.set_whole_climb(std::vector<double>(shown_.whole));
    // In presses alone: the summary says "within … presses" itself.
    const double mean_log10 = a.expected_presses_log10();
    auto presses = [&](std::size_t i) {
        const double log10 = mean_log10 + std::log10(-std::log1p(-OddsPlanFields::percentiles[i]));
        return presses_text(a_.presses[i], log10, true);
    };
    chart.set_summary(a.reachable()
                          ? QStringLiteral("Half of all climbs end within %1 presses, 9 in 10 "
                                           "within %2, 99 in 100 within %3")
                                .arg(presses(0), presses(1), presses(2))
                          : QStringLiteral("The target can't be reached"));
}

void OddsWindow::show_luck()
{
    const LuckPanel::Marks marks = luck_->show_luck(state_, tracker_);
    CdfChart& chart = chart_group_->chart();
    const double mean = std::pow(10.0, luck_->mean_log10());
    auto mark = [&](const std::optional<LuckPanel::Mark>& at) -> std::optional<CdfChart::Mark> {
        if (!at || !whole_climb_on_chart())
            return std::nullopt;
        return CdfChart::Mark{chart.in_means() ? at->presses / mean : at->presses, at->chance};
    };
    chart.set_marks(mark(marks.current), mark(marks.last));
}

bool OddsWindow::whole_climb_on_chart() const
{
    // A is the whole climb, or starts above +0 with the stored settings and
    // the whole climb's curve was worked out beside it.
    if (!a_.odds)
        return false;
    // Under a rulebook, A from +0 to its maximum is the whole climb, where
    // its climbs are judged at all.
    if (state_.rules)
        return TSession::judges_climbs(state_) && a_.setup.rules == state_.rules &&
               a_.setup.plan.start == 0 && target_level(a_.setup.plan) == max_in_force(state_);
    return !a_.setup.rules && target_level(a_.setup.plan) == state_.max_enchant &&
           a_.setup.plan.params == TClimbParams::of(state_) &&
           (a_.setup.plan.start == 0 || !shown_.whole.empty());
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
    chart_group_->chart().set_session(std::move(steps));
}

void OddsWindow::open_b_rules()
{
    const RulesFiles::Opened opened = rules_files_.open(this);
    if (!opened.refusal.isEmpty())
        show_refusal(message_box_, opened.refusal);
    if (!opened.rules) {
        fields_->opened_b_rules(std::nullopt);
        return;
    }
    // Listed by the rulebook's own name, or else as one from a file.
    QString title = QString::fromStdString(opened.rules->name);
    if (title.isEmpty())
        title = QStringLiteral("From a file");
    fields_->opened_b_rules(std::pair{title, *opened.rules});
}

void OddsWindow::StoreBClick()
{
    // B under a rulebook stores that rulebook, as the rules window's Store does.
    if (std::shared_ptr<const TRulebook> rules = fields_->b_rules()) {
        Q_EMIT rulesStored(std::move(rules));
        return;
    }
    if (const std::optional<QString> refusal =
            store_b(state_, fields_->b_rate_text(), fields_->b_safe_text())) {
        show_refusal(message_box_, *refusal);
        return;
    }
    Q_EMIT settingsStored();
}

} // namespace ui

} // namespace korvex
