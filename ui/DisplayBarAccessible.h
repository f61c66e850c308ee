#pragma once
// A progress bar as screen readers hear it: a bar the user reads but cannot
// move. Its value is told as text, in the value and at the head of the
// description, and not as a value interface: the platforms' bridges offer
// Increase and Decrease on every value interface, actions a display cannot
// do. A reset bar stands below its range and tells no value.

#include <QAccessibleWidget>

class QProgressBar;

namespace korvex::ui {

class DisplayBarAccessible final : public QAccessibleWidget {
public:
    explicit DisplayBarAccessible(QProgressBar* bar);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

private:
    QString value_text() const;
};

} // namespace korvex::ui
