/*
 * Gives screen readers a view of the spin control that keeps no value of its own: reads ask the
 * control for its current position and range, while writes and actions go through its set_position
 * and step, which clamp and update the field.
 */
#include "ui/UpDownAccessible.h"

#include "ui/UpDown.h"

#include <QLineEdit>

namespace korvex::ui {

UpDownAccessible::UpDownAccessible(UpDown* control)
    : QAccessibleWidget(control, QAccessible::SpinBox)
{}

// The unchecked cast holds because the constructor accepts only an UpDown.
UpDown& UpDownAccessible::control() const { return *static_cast<UpDown*>(widget()); }

void* UpDownAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must precede the conversion to void*, since this second base lies at a different
    // address from the object's start.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString UpDownAccessible::text(QAccessible::Text type) const
{
    // A name set on the control itself wins over the one built here.
    if (type == QAccessible::Name && control().accessibleName().isEmpty()) {
        QAccessibleInterface* field = control().buddy()
                                          ? QAccessible::queryAccessibleInterface(control().buddy())
                                          : nullptr;
        const QString name = field ? field->text(QAccessible::Name) : QString();
        return name.isEmpty() ? QStringLiteral("up/down") : name + QStringLiteral(" up/down");
    }
    if (type == QAccessible::Value)
        return QString::number(control().position());
    return QAccessibleWidget::text(type);
}

QVariant UpDownAccessible::currentValue() const { return control().position(); }
void UpDownAccessible::setCurrentValue(const QVariant& value)
{
    // A value that is no number converts to 0, then is clamped: in a range of 1 to 9 it writes 1.
    control().set_position(value.toInt());
}
QVariant UpDownAccessible::maximumValue() const { return control().maximum(); }
QVariant UpDownAccessible::minimumValue() const { return control().minimum(); }
QVariant UpDownAccessible::minimumStepSize() const { return 1; }

QStringList UpDownAccessible::actionNames() const
{
    return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
}

void UpDownAccessible::doAction(const QString& name)
{
    if (name == increaseAction())
        control().step(+1);
    else if (name == decreaseAction())
        control().step(-1);
    else
        QAccessibleWidget::doAction(name);
}

} // namespace korvex::ui
