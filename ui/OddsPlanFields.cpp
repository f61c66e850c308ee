#include "ui/OddsPlanFields.h"

#include "ui/GroupFrame.h"
#include "ui/OddsField.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace korvex::ui {

namespace {

constexpr std::uint64_t max_rate = 100;
constexpr std::uint64_t max_level = 65535; // what a 16-bit level can hold

// A typed target within 1 (where there is a level to climb) and the maximum.
std::uint16_t target_within(const QLineEdit& field, std::uint16_t max)
{
    const std::uint64_t typed = whole_number(field).value_or(max);
    return static_cast<std::uint16_t>(
        std::clamp<std::uint64_t>(typed, std::min<std::uint64_t>(1, max), max));
}

} // namespace

OddsPlanFields::OddsPlanFields(QWidget* parent, const TEnchantState& state)
    : QObject(parent), state_(state)
{
    plan_group_ = new GroupFrame(parent, "planGroup", QStringLiteral("Plan (A, the stored settings)"),
                                 QRect(0, 0, 358, 88));
    int x = 10;
    target_ = captioned_field(plan_group_, "targetLevel", QStringLiteral("&To +"),
                              QRect(0, 14, 48, 21), x, QStringLiteral("Target level"));
    x = target_->geometry().right() + 12;
    start_ = captioned_field(plan_group_, "startLevel", QStringLiteral("fro&m +"),
                             QRect(0, 14, 48, 21), x, QStringLiteral("Start level"));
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
    price_ = captioned_field(plan_group_, "price", QStringLiteral("&Price per press:"),
                             QRect(0, 38, 64, 21), x, QStringLiteral("Price per press"));
    x = price_->geometry().right() + 12;
    currency_ = captioned_field(plan_group_, "currency", QStringLiteral("C&urrency:"),
                                QRect(0, 38, 70, 21), x, QStringLiteral("Currency"));
    currency_->setMaxLength(10);
    currency_->setValidator(nullptr);
    currency_->setAccessibleDescription(
        QStringLiteral("The word written after every sum, such as gold"));
    x = 10;
    budget_ = captioned_field(plan_group_, "budget", QStringLiteral("&Budget:"),
                              QRect(0, 62, 90, 21), x, QStringLiteral("Budget"));
    accept_money(*price_);
    accept_money(*budget_);
    price_->setAccessibleDescription(
        QStringLiteral("What one press costs; with a price every figure shows in money too"));
    budget_->setAccessibleDescription(
        QStringLiteral("A sum of money; the chance to reach the target with it is shown below"));

    what_if_group_ = new GroupFrame(parent, "whatIfGroup", QStringLiteral("What if\u2026 (B)"),
                                    QRect(0, 0, 358, 88));
    x = 10;
    b_rate_ = captioned_field(what_if_group_, "bRate", QStringLiteral("&Rate %:"),
                              QRect(0, 14, 40, 21), x, QStringLiteral("B's enchant rate"));
    b_rate_->setMaxLength(3);
    x = b_rate_->geometry().right() + 12;
    b_safe_ = captioned_field(what_if_group_, "bSafe", QStringLiteral("&Safe level:"),
                              QRect(0, 14, 48, 21), x, QStringLiteral("B's safe level"));
    x = 10;
    b_target_ = captioned_field(what_if_group_, "bTarget", QStringLiteral("T&o +"),
                                QRect(0, 38, 48, 21), x, QStringLiteral("B's target level"));
    x = b_target_->geometry().right() + 12;
    b_price_ = captioned_field(what_if_group_, "bPrice", QStringLiteral("Pr&ice per press:"),
                               QRect(0, 38, 64, 21), x, QStringLiteral("B's price per press"));
    accept_money(*b_price_);
    b_price_->setPlaceholderText(QStringLiteral("as A"));
    b_rate_->setText(QString::number(state_.enchant_rate));
    b_safe_->setText(QString::number(state_.safe_enchant));
    b_target_->setText(QString::number(state_.max_enchant));

    // First, so the figures are asked for with the clamped number.
    auto max_enchant = [this] { return std::uint64_t{state_.max_enchant}; };
    clamp_while_typing(*target_, max_enchant);
    clamp_while_typing(*b_target_, max_enchant);
    clamp_while_typing(*b_rate_, [] { return max_rate; });
    clamp_while_typing(*b_safe_, [] { return max_level; });
    for (QLineEdit* field :
         {target_, price_, currency_, budget_, b_rate_, b_safe_, b_target_, b_price_})
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            if (field == target_)
                target_typed_ = true;
            Q_EMIT edited();
        });
    connect(start_, &QLineEdit::textEdited, this, &OddsPlanFields::start_edited);
    connect(follow_, &QCheckBox::toggled, this, &OddsPlanFields::follow_toggled);
}

void OddsPlanFields::follow_state()
{
    const std::uint16_t max = state_.max_enchant;
    // A typed target stays within the maximum when a smaller one is stored.
    if (!target_typed_ || whole_number(*target_).value_or(0) > max) {
        const QSignalBlocker blocker(target_);
        target_->setText(QString::number(max));
    }
    if (shown_max_ != max && whole_number(*b_target_).value_or(0) > max)
        b_target_->setText(QString::number(max));
    shown_max_ = max;
    if (follow_->isChecked()) {
        const QSignalBlocker blocker(start_);
        start_->setText(QString::number(state_.enchant_level));
    }
}

void OddsPlanFields::start_edited()
{
    // Typing a level stops the start following the item; checking the box
    // again makes it follow.
    if (follow_->isChecked()) {
        const QSignalBlocker blocker(follow_);
        follow_->setChecked(false);
    }
    Q_EMIT edited();
}

void OddsPlanFields::follow_toggled(bool follow)
{
    if (follow) {
        const QSignalBlocker blocker(start_);
        start_->setText(QString::number(state_.enchant_level));
    }
    Q_EMIT edited();
}

TClimbPlan OddsPlanFields::plan_a() const
{
    TClimbPlan plan;
    plan.params = TClimbParams::of(state_);
    plan.target = target_within(*target_, plan.params.max);
    // The field, not the item: it is what the user reads beside the figures,
    // and it follows the item at every refresh.
    const std::uint64_t start = whole_number(*start_).value_or(0);
    plan.start = static_cast<std::uint16_t>(std::min<std::uint64_t>(start, plan.target));
    return plan;
}

TClimbPlan OddsPlanFields::plan_b() const
{
    TClimbPlan plan;
    plan.params.rate = static_cast<std::uint8_t>(
        std::min(whole_number(*b_rate_).value_or(state_.enchant_rate), max_rate));
    plan.params.safe = static_cast<std::uint16_t>(
        std::min(whole_number(*b_safe_).value_or(state_.safe_enchant), max_level));
    plan.params.max = state_.max_enchant;
    plan.target = target_within(*b_target_, plan.params.max);
    plan.start = std::min(plan_a().start, plan.target);
    return plan;
}

double OddsPlanFields::price_a() const { return money_amount(*price_).value_or(0); }

double OddsPlanFields::price_b() const { return money_amount(*b_price_).value_or(price_a()); }

QString OddsPlanFields::currency() const { return currency_->text().trimmed(); }

PlanRequest OddsPlanFields::request(std::optional<std::uint64_t> within) const
{
    PlanRequest out;
    out.a = plan_a();
    out.b = plan_b();
    out.price_a = price_a();
    out.price_b = price_b();
    out.within = within;
    if (!budget_->text().isEmpty())
        out.budget = money_amount(*budget_);
    out.chances.assign(std::begin(percentiles), std::end(percentiles));
    out.chart_points = 161;
    // A from a level above +0 with the stored settings: the whole climb's
    // curve goes beside it.
    out.whole_climb = out.a.start != 0 && target_level(out.a) == state_.max_enchant &&
                      out.a.params == TClimbParams::of(state_);
    return out;
}

QList<QWidget*> OddsPlanFields::a_tab_order() const
{
    return {target_, start_, follow_, price_, currency_, budget_};
}

QList<QWidget*> OddsPlanFields::b_tab_order() const { return {b_rate_, b_safe_, b_target_, b_price_}; }

QString OddsPlanFields::b_rate_text() const { return b_rate_->text(); }
QString OddsPlanFields::b_safe_text() const { return b_safe_->text(); }

} // namespace korvex::ui
