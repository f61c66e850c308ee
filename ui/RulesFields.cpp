/*
 * Builds the form for the rulebook-wide values and carries them both ways between a TRulebook and
 * the widgets. show_rules fills the widgets and keeps a copy of what it showed; read_into writes
 * the widgets back, taking a number from that copy while its text is unchanged. filling_ holds
 * back both signals during a filling, so show_rules itself announces no edit. The number of levels
 * goes its own way, through level_count and levelCountEdited, because read_into leaves the levels
 * alone.
 */
#include "ui/RulesFields.h"

#include "ui/RulesTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include <limits>

namespace korvex::ui {

namespace {

// The spin boxes stop at 65535, so the casts to std::uint16_t in read_into lose nothing.
constexpr int most_levels = std::numeric_limits<std::uint16_t>::max();

QLineEdit* number_field(QWidget* parent, const char* name, const QString& accessible)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessible);
    field->setMaximumWidth(90);
    return field;
}

QSpinBox* level_field(QWidget* parent, const char* name, const QString& accessible, int least)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessible);
    field->setRange(least, most_levels);
    field->setPrefix(QStringLiteral("+"));
    field->setMaximumWidth(90);
    return field;
}

// The field's number; the one it was filled with, to the last digit, while
// its text is still the one it was filled with.
double number_in(const QLineEdit& field, double shown, double scale)
{
    // The text holds at most 12 significant digits, so reading it back could change a number
    // nobody touched: a step of 1/3 shows as 33.3333333333 and would return as 0.333333333333.
    // `scale` must be the one show_rules used for the field: 1 for a price, 100 for a percentage.
    if (field.text() == cell_text(shown * scale))
        return shown;
    // An emptied field gives 0, and text that is no number gives not-a-number, which passes
    // through the division into the rulebook instead of being refused here.
    return cell_number(field.text()) / scale;
}

QLabel* label_for(QWidget* parent, const QString& text, QWidget* field)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

} // namespace

RulesFields::RulesFields(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("rulesFields"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("rulesName"));
    name_->setAccessibleName(QStringLiteral("Name of the rules"));
    // Counts levels, while the table numbers its rows from +0: ten levels show here as +10 and
    // there as +0 to +9. The least is 1, so the last level cannot be taken away with this field.
    level_count_ = level_field(this, "levelCount", QStringLiteral("Maximum level"), 1);
    after_destroy_ =
        level_field(this, "afterDestroy", QStringLiteral("A destroyed item comes back at"), 0);
    destroy_price_ = number_field(this, "destroyPrice", QStringLiteral("Replacement price"));

    protection_on_ = new QCheckBox(QStringLiteral("Protection from"), this);
    protection_on_->setObjectName(QStringLiteral("protectionOn"));
    protection_from_ =
        level_field(this, "protectionFrom", QStringLiteral("Protection from level"), 0);
    protection_becomes_ = new QComboBox(this);
    protection_becomes_->setObjectName(QStringLiteral("protectionBecomes"));
    protection_becomes_->setAccessibleName(QStringLiteral("A protected failure"));
    // The order matters: show_rules and read_into take index 1 for a drop and index 0 for staying.
    protection_becomes_->addItems(
        {QStringLiteral("a failure stays"), QStringLiteral("a failure drops one level")});
    protection_price_ =
        number_field(this, "protectionPrice", QStringLiteral("Protection's extra price a press"));

    pity_kind_ = new QComboBox(this);
    pity_kind_->setObjectName(QStringLiteral("pityKind"));
    pity_kind_->setAccessibleName(QStringLiteral("Pity"));
    // The index is cast straight to and from TPityKind, so the items must stand in the order of
    // that enum's values.
    pity_kind_->addItems({QStringLiteral("No pity"), QStringLiteral("Success forced after"),
                          QStringLiteral("Chance grows each failure")});
    pity_failures_ = new QSpinBox(this);
    pity_failures_->setObjectName(QStringLiteral("pityFailures"));
    pity_failures_->setAccessibleName(QStringLiteral("Failures in a row"));
    pity_failures_->setRange(0, most_levels);
    pity_failures_->setSuffix(QStringLiteral(" failures"));
    pity_step_ = number_field(this, "pityStep", QStringLiteral("Step a failure, percent"));
    pity_cap_ = number_field(this, "pityCap", QStringLiteral("Cap, percent"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(label_for(this, QStringLiteral("Name:"), name_), 0, 0);
    grid->addWidget(name_, 0, 1, 1, 3);
    grid->addWidget(label_for(this, QStringLiteral("Maximum:"), level_count_), 0, 4);
    grid->addWidget(level_count_, 0, 5);
    grid->addWidget(label_for(this, QStringLiteral("Destroyed, back at:"), after_destroy_), 1, 0);
    grid->addWidget(after_destroy_, 1, 1);
    grid->addWidget(label_for(this, QStringLiteral("Replacement price:"), destroy_price_), 1, 2);
    grid->addWidget(destroy_price_, 1, 3);
    grid->addWidget(protection_on_, 2, 0);
    grid->addWidget(protection_from_, 2, 1);
    grid->addWidget(protection_becomes_, 2, 2);
    grid->addWidget(label_for(this, QStringLiteral("Extra price:"), protection_price_), 2, 4);
    grid->addWidget(protection_price_, 2, 5);
    grid->addWidget(pity_kind_, 3, 0);
    grid->addWidget(pity_failures_, 3, 1);
    grid->addWidget(label_for(this, QStringLiteral("Step %:"), pity_step_), 3, 2);
    grid->addWidget(pity_step_, 3, 3);
    grid->addWidget(label_for(this, QStringLiteral("Cap %:"), pity_cap_), 3, 4);
    grid->addWidget(pity_cap_, 3, 5);
    // Column 3 takes the spare width. The name spans columns 1 to 3 and grows with it, while the
    // number fields stay within their 90 pixels.
    grid->setColumnStretch(3, 1);

    // Enabling follows each change, even one made while filling; only the signal to the outside
    // waits for a change made after it.
    auto changed = [this] {
        show_enabled();
        if (!filling_)
            Q_EMIT edited();
    };
    for (QLineEdit* field : {name_, destroy_price_, protection_price_, pity_step_, pity_cap_})
        connect(field, &QLineEdit::textChanged, this, changed);
    for (QSpinBox* field : {after_destroy_, protection_from_, pity_failures_})
        connect(field, &QSpinBox::valueChanged, this, changed);
    for (QComboBox* field : {protection_becomes_, pity_kind_})
        connect(field, &QComboBox::currentIndexChanged, this, changed);
    connect(protection_on_, &QCheckBox::toggled, this, changed);
    // Emits levelCountEdited in place of edited, since a listener that answered with read_into
    // alone would not get the new count.
    connect(level_count_, &QSpinBox::valueChanged, this, [this](int count) {
        if (!filling_)
            Q_EMIT levelCountEdited(count);
    });
}

void RulesFields::show_rules(const TRulebook& rules)
{
    // The setters below emit change signals. Without this flag a listener would hear edited
    // halfway through and read a mix of the old rulebook and the new one.
    filling_ = true;
    shown_ = rules;
    // The copy serves number_in for the two prices, the pity step and the cap, so the levels would
    // be dead weight.
    shown_.levels.clear();
    name_->setText(QString::fromStdString(rules.name));
    level_count_->setValue(static_cast<int>(rules.levels.size()));
    after_destroy_->setValue(rules.after_destroy);
    destroy_price_->setText(cell_text(rules.destroy_price));
    protection_on_->setChecked(rules.protection.on);
    protection_from_->setValue(rules.protection.from);
    protection_becomes_->setCurrentIndex(rules.protection.becomes == TProtectedFailure::drops ? 1
                                                                                              : 0);
    protection_price_->setText(cell_text(rules.protection.price));
    pity_kind_->setCurrentIndex(static_cast<int>(rules.pity.kind));
    pity_failures_->setValue(rules.pity.failures);
    // Chances are held as fractions and shown in percent: 0.05 appears as 5, and read_into divides
    // by 100 again.
    pity_step_->setText(cell_text(rules.pity.step * 100));
    pity_cap_->setText(cell_text(rules.pity.cap * 100));
    filling_ = false;
    // A setter given the value its widget already holds emits nothing, so `changed` may not have
    // run. This call sets the enabled state even when the first rulebook shown matches the
    // widgets' initial values.
    show_enabled();
}

int RulesFields::level_count() const { return level_count_->value(); }

// Overwrites each field of `rules` that the form shows and leaves `rules.levels` as it was;
// matching its size to level_count is up to the caller.
void RulesFields::read_into(TRulebook& rules) const
{
    rules.name = name_->text().toStdString();
    rules.after_destroy = static_cast<std::uint16_t>(after_destroy_->value());
    rules.destroy_price = number_in(*destroy_price_, shown_.destroy_price, 1);
    rules.protection.on = protection_on_->isChecked();
    rules.protection.from = static_cast<std::uint16_t>(protection_from_->value());
    rules.protection.becomes = protection_becomes_->currentIndex() == 1 ? TProtectedFailure::drops
                                                                        : TProtectedFailure::stays;
    rules.protection.price = number_in(*protection_price_, shown_.protection.price, 1);
    rules.pity.kind = static_cast<TPityKind>(pity_kind_->currentIndex());
    rules.pity.failures = static_cast<std::uint16_t>(pity_failures_->value());
    rules.pity.step = number_in(*pity_step_, shown_.pity.step, 100);
    rules.pity.cap = number_in(*pity_cap_, shown_.pity.cap, 100);
}

// Disabling a field does not clear it, and read_into still reads it, so switching protection off
// and on again brings back the same level, outcome and price.
void RulesFields::show_enabled()
{
    protection_from_->setEnabled(protection_on_->isChecked());
    protection_becomes_->setEnabled(protection_on_->isChecked());
    protection_price_->setEnabled(protection_on_->isChecked());
    const int kind = pity_kind_->currentIndex();
    pity_failures_->setEnabled(kind == static_cast<int>(TPityKind::forced));
    pity_step_->setEnabled(kind == static_cast<int>(TPityKind::growing));
    pity_cap_->setEnabled(kind == static_cast<int>(TPityKind::growing));
}

} // namespace korvex::ui
