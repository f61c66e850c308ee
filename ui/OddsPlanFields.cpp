/*
 * Turns what the user types for two setups, A and B, into one PlanRequest. Typing passes through a
 * clamp, then raises edited(); request() then reads the fields afresh, so no parsed copy of them
 * is kept. Changes to the stored settings come the other way: state_ is a reference that must
 * outlive this object, and follow_state() has to be called after it changes to bring the fields up
 * to date. The entry chosen in B's rules list decides B's maximum, so the list is settled before
 * any target is held to that maximum.
 */
#include "ui/OddsPlanFields.h"

#include "ui/GroupFrame.h"
#include "ui/OddsField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace korvex::ui {

namespace {

constexpr std::uint64_t max_rate = 100;
// B's rules list: what each entry's data stands for, besides the index of
// a rulebook in presets_.
constexpr int own_rules = -1;
// The marks are negative so that none can equal an index into presets_, which starts at 0.
constexpr int in_force = -2;
constexpr int open_file = -3;
constexpr std::uint64_t max_level = 65535; // what a 16-bit level can hold

// A typed target within 1 (where there is a level to climb) and the maximum.
std::uint16_t target_within(const QLineEdit& field, std::uint16_t max)
{
    // An empty field counts as the maximum. With a maximum of 16, a typed 0 gives 1 and 40 gives
    // 16. With a maximum of 0 the lower bound drops to 0 as well, since std::clamp needs its
    // bounds in order.
    const std::uint64_t typed = whole_number(field).value_or(max);
    return static_cast<std::uint16_t>(
        std::clamp<std::uint64_t>(typed, std::min<std::uint64_t>(1, max), max));
}

} // namespace

// The texts and the check mark are set before the signals are connected, so building the fields
// raises no edited(). The target and the start get no text here; follow_state() fills them in.
OddsPlanFields::OddsPlanFields(QWidget* parent, const TEnchantState& state)
    : QObject(parent), state_(state)
{
    plan_group_ = new GroupFrame(parent, "planGroup", QStringLiteral("Plan (A, the stored settings)"),
                                 QRect(0, 0, 358, 88));
    // Each row begins at 10, and a second field is placed from the right edge of the one before
    // it.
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
    // Centred on the 21 pixel row of fields: a box 17 high goes at 14 + 2 = 16.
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
    // The currency is a word, so no validator may stand in the way of letters.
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
    // Beside "Store B as settings", on its row.
    auto* rules_caption = new QLabel(QStringLiteral("Rul&es:"), what_if_group_);
    rules_caption->setObjectName(QStringLiteral("bRulesCaption"));
    rules_caption->adjustSize();
    rules_caption->move(10, 61 + (22 - rules_caption->height()) / 2);
    b_rules_ = new QComboBox(what_if_group_);
    b_rules_->setObjectName(QStringLiteral("bRules"));
    const int rules_left = rules_caption->geometry().right() + 6;
    // The width is taken from what the caption leaves, so the box ends at 198 however wide the
    // font makes the caption.
    b_rules_->setGeometry(rules_left, 61, 198 - rules_left, 22);
    b_rules_->setAccessibleName(QStringLiteral("B's rules"));
    b_rules_->setAccessibleDescription(
        QStringLiteral("What B's presses follow: B's rate and safe level, the rulebook in force, "
                       "or a rulebook to start from"));
    rules_caption->setBuddy(b_rules_);
    b_rules_->addItem(QStringLiteral("Rate and safe level"), own_rules);
    const std::vector<TRulesPreset> presets = rules_presets(TClimbParams::of(state_));
    // The first is the settings' own rules, which B's fields already give.
    for (std::size_t i = 1; i < presets.size(); ++i) {
        // The entry's data is the place in presets_, not i: as the first preset is skipped, preset
        // 1 is stored at 0.
        presets_.push_back(std::make_shared<const TRulebook>(presets[i].rules));
        b_rules_->addItem(QString::fromStdString(presets[i].title),
                          static_cast<int>(presets_.size() - 1));
    }
    // This entry stays the last one; opened_b_rules() counts on that when it goes back to an
    // earlier choice.
    b_rules_->addItem(QStringLiteral("Open a rulebook file\u2026"), open_file);
    sync_rules_choice();
    b_rate_->setText(QString::number(state_.enchant_rate));
    b_safe_->setText(QString::number(state_.safe_enchant));
    b_target_->setText(QString::number(state_.max_enchant));

    // First, so the figures are asked for with the clamped number.
    clamp_while_typing(*target_, [this] { return std::uint64_t{max_in_force(state_)}; });
    // The limit is passed as a function because it changes with the rules chosen and with the
    // stored maximum.
    clamp_while_typing(*b_target_, [this] { return std::uint64_t{b_max()}; });
    clamp_while_typing(*b_rate_, [] { return max_rate; });
    clamp_while_typing(*b_safe_, [] { return max_level; });
    for (QLineEdit* field :
         {target_, price_, currency_, budget_, b_rate_, b_safe_, b_target_, b_price_})
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            if (field == target_)
                target_typed_ = true;
            Q_EMIT edited();
        });
    // QComboBox::activated comes from the user's choice and not from setCurrentIndex(), so code
    // that changes the entry itself must call b_rules_chosen() where the rest should follow.
    connect(b_rules_, &QComboBox::activated, this, &OddsPlanFields::b_rules_chosen);
    connect(start_, &QLineEdit::textEdited, this, &OddsPlanFields::start_edited);
    connect(follow_, &QCheckBox::toggled, this, &OddsPlanFields::follow_toggled);
}

// Raises no signal of its own, so both a user's choice and a change of state can call it. The
// entry for B's own rates stays at 0, and the rulebook in force goes right after it.
void OddsPlanFields::sync_rules_choice()
{
    const int listed = b_rules_->findData(in_force);
    if (state_.rules) {
        const QString name = state_.rules->name.empty()
                                 ? QStringLiteral("The rulebook in force")
                                 : QStringLiteral("In force: ") +
                                       QString::fromStdString(state_.rules->name);
        if (listed < 0)
            b_rules_->insertItem(1, name, in_force);
        else
            b_rules_->setItemText(listed, name);
    } else if (listed >= 0) {
        // B chose it: B goes back to its own rate and safe level.
        if (b_rules_->currentIndex() == listed)
            b_rules_->setCurrentIndex(0);
        // Removed after the choice has moved to entry 0; otherwise the combo box would settle on a
        // neighbouring entry, and B would climb under a rulebook nobody chose.
        b_rules_->removeItem(listed);
    }
    // Asked after the list is settled, because b_rules() answers from the current entry.
    const bool own = !b_rules();
    b_rate_->setEnabled(own);
    b_safe_->setEnabled(own);
    plan_group_->setTitle(state_.rules ? QStringLiteral("Plan (A, the rulebook in force)")
                                       : QStringLiteral("Plan (A, the stored settings)"));
}

void OddsPlanFields::b_rules_chosen()
{
    if (b_rules_->currentData().toInt() == open_file) {
        // The box stays on this entry until opened_b_rules() answers, and chosen_before_open_
        // keeps the choice made before it.
        Q_EMIT openRulesRequested();
        return;
    }
    chosen_before_open_ = b_rules_->currentIndex();
    sync_rules_choice();
    // A typed target stays within the maximum of the rules chosen.
    if (whole_number(*b_target_).value_or(0) > b_max())
        b_target_->setText(QString::number(b_max()));
    // Raised last, so that whoever answers it reads the new rules together with a target already
    // within them.
    Q_EMIT edited();
}

void OddsPlanFields::opened_b_rules(std::optional<std::pair<QString, TRulebook>> opened)
{
    // With six entries the one that opens files is at 5, so the choice goes back to 4 at most and
    // cannot land on it again. B's rules are as before, so no edited() is raised.
    if (!opened) {
        b_rules_->setCurrentIndex(std::min(chosen_before_open_, b_rules_->count() - 2));
        return;
    }
    // Rulebooks are only ever added at the end, which keeps the indices held by earlier entries
    // valid.
    presets_.push_back(std::make_shared<const TRulebook>(std::move(opened->second)));
    const int at = b_rules_->findData(open_file);
    // Inserting at the place of the entry that opens files pushes that one down, so it is still
    // last and the new rulebook stands at this index.
    b_rules_->insertItem(at, opened->first, static_cast<int>(presets_.size() - 1));
    b_rules_->setCurrentIndex(at);
    // Setting the index does not raise activated, so the steps that follow a choice are run by
    // hand.
    b_rules_chosen();
}

// Null for every entry that is not a rulebook. The one in force is read from state_ at each call,
// so a replacement takes effect without B choosing again.
std::shared_ptr<const TRulebook> OddsPlanFields::b_rules() const
{
    const int key = b_rules_->currentData().toInt();
    if (key == in_force)
        return state_.rules;
    if (key >= 0 && static_cast<std::size_t>(key) < presets_.size())
        return presets_[static_cast<std::size_t>(key)];
    return nullptr;
}

// A rulebook has one entry in levels for each level to climb, so 20 entries give a maximum of +20.
std::uint16_t OddsPlanFields::b_max() const
{
    const std::shared_ptr<const TRulebook> rules = b_rules();
    return rules ? static_cast<std::uint16_t>(rules->levels.size()) : state_.max_enchant;
}

// Raises no edited(): the caller has to ask for new figures itself.
void OddsPlanFields::follow_state()
{
    // Comes first, since it can send B back to its own rates and so change what b_max() returns
    // below.
    sync_rules_choice();
    const std::uint16_t max = max_in_force(state_);
    // A typed target stays within the maximum when a smaller one is stored.
    if (!target_typed_ || whole_number(*target_).value_or(0) > max) {
        const QSignalBlocker blocker(target_);
        target_->setText(QString::number(max));
    }
    // B's target is lowered when it is too high but not raised with a larger maximum; an empty
    // field reads as 0 and stays empty.
    if (whole_number(*b_target_).value_or(0) > b_max())
        b_target_->setText(QString::number(b_max()));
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
        // Without the blocker follow_toggled() would run too, and one keystroke would raise
        // edited() twice.
        const QSignalBlocker blocker(follow_);
        follow_->setChecked(false);
    }
    Q_EMIT edited();
}

// Checking the box replaces a typed start with the item's level. Unchecking leaves the number
// alone but still raises edited(), because request() sends the failures in a row only while the
// box is checked.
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
    // The maximum in force replaces the stored one before the target is held to it.
    plan.params.max = max_in_force(state_);
    plan.target = target_within(*target_, plan.params.max);
    // The field, not the item: it is what the user reads beside the figures,
    // and it follows the item at every refresh.
    const std::uint64_t start = whole_number(*start_).value_or(0);
    // The start is held to the target: from 12 to 10 becomes 10 to 10, with nothing to climb. This
    // also keeps the number within 16 bits.
    plan.start = static_cast<std::uint16_t>(std::min<std::uint64_t>(start, plan.target));
    return plan;
}

TClimbPlan OddsPlanFields::plan_b() const
{
    TClimbPlan plan;
    // Capped at 100 before the cast, so that it fits 8 bits. An empty field falls back to the
    // stored rate, as the safe level below does to its own.
    plan.params.rate = static_cast<std::uint8_t>(
        std::min(whole_number(*b_rate_).value_or(state_.enchant_rate), max_rate));
    plan.params.safe = static_cast<std::uint16_t>(
        std::min(whole_number(*b_safe_).value_or(state_.safe_enchant), max_level));
    plan.params.max = b_max();
    plan.target = target_within(*b_target_, plan.params.max);
    // B starts where A does, unless its own target is lower: with A at 12 and B's target 10, B
    // starts at 10.
    plan.start = std::min(plan_a().start, plan.target);
    return plan;
}

double OddsPlanFields::price_a() const { return money_amount(*price_).value_or(0); }

// An empty price for B means A's price, as the field's placeholder says; an empty price for A
// means 0.
double OddsPlanFields::price_b() const { return money_amount(*b_price_).value_or(price_a()); }

QString OddsPlanFields::currency() const { return currency_->text().trimmed(); }

// The whole climb is asked for only when A differs from the stored climb in its start alone: with
// a stored maximum of 16, from +3 to +16 asks for it and from +3 to +12 does not.
PlanRequest OddsPlanFields::request(std::optional<std::uint64_t> within) const
{
    PlanRequest out;
    out.a = plan_a();
    out.b = plan_b();
    out.price_a = price_a();
    out.price_b = price_b();
    out.a_rules = state_.rules;
    out.b_rules = b_rules();
    // Pity counts the failures behind the item; from a level typed, the
    // climb starts with none.
    if (state_.rules && follow_->isChecked())
        out.a_failures = state_.failures_in_row;
    out.within = within;
    // An empty budget stays unset rather than becoming 0, so that no budget and a budget of
    // nothing remain different.
    if (!budget_->text().isEmpty())
        out.budget = money_amount(*budget_);
    out.chances.assign(std::begin(percentiles), std::end(percentiles));
    out.chart_points = 161;
    // A from a level above +0 with the stored settings: the whole climb's
    // curve goes beside it.
    out.whole_climb = !state_.rules && out.a.start != 0 &&
                      target_level(out.a) == state_.max_enchant &&
                      out.a.params == TClimbParams::of(state_);
    return out;
}

QList<QWidget*> OddsPlanFields::a_tab_order() const
{
    return {target_, start_, follow_, price_, currency_, budget_};
}

// The rate and safe level stay in the list while a rulebook disables them, as Qt passes over
// disabled widgets on Tab.
QList<QWidget*> OddsPlanFields::b_tab_order() const
{
    return {b_rate_, b_safe_, b_target_, b_price_, b_rules_};
}

// The text as typed, which may be empty; the fallbacks to the stored settings are applied in
// plan_b().
QString OddsPlanFields::b_rate_text() const { return b_rate_->text(); }
QString OddsPlanFields::b_safe_text() const { return b_safe_->text(); }

} // namespace korvex::ui
