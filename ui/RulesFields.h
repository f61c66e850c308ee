#pragma once
// The rules window's fields for the rulebook as a whole: its name, the
// number of levels (the maximum), where a destroyed item comes back and what
// replacing it costs, protection (on, from which level, what a failure
// becomes, its extra price) and pity (none, a success forced after N
// failures in a row, or a chance growing by a step per failure up to a cap).

#include "engine/rules/rulebook.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace korvex::ui {

class RulesFields final : public QWidget {
    Q_OBJECT

public:
    explicit RulesFields(QWidget* parent);

    void show_rules(const TRulebook& rules);
    // Everything but the levels themselves, as the fields hold it.
    void read_into(TRulebook& rules) const;
    int level_count() const;

Q_SIGNALS:
    void edited();
    void levelCountEdited(int count);

private:
    void show_enabled();

    QLineEdit* name_;
    QSpinBox* level_count_;
    QSpinBox* after_destroy_;
    QLineEdit* destroy_price_;
    QCheckBox* protection_on_;
    QSpinBox* protection_from_;
    QComboBox* protection_becomes_;
    QLineEdit* protection_price_;
    QComboBox* pity_kind_;
    QSpinBox* pity_failures_;
    QLineEdit* pity_step_;
    QLineEdit* pity_cap_;
    TRulebook shown_; // as last shown, whose numbers keep every digit while untouched
    bool filling_ = false;
};

} // namespace korvex::ui
