#pragma once
// A spin control as screen readers meet a spin box: its value, range and
// increase and decrease actions, named after its field: "<field's name> up/down".

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace korvex::ui {

class UpDown;

class UpDownAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit UpDownAccessible(UpDown* control);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;

private:
    UpDown& control() const;
};

} // namespace korvex::ui
