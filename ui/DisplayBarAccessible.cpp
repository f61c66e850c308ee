#include "ui/DisplayBarAccessible.h"

#include <QProgressBar>

namespace korvex::ui {

DisplayBarAccessible::DisplayBarAccessible(QProgressBar* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar)
{}

QString DisplayBarAccessible::text(QAccessible::Text kind) const
{
    const QString value = value_text();
    if (kind == QAccessible::Value)
        return value;
    if (kind == QAccessible::Description) {
        // Without a description of its own a widget tells its tooltip,
        // which on the main bar is the value already.
        const QString own = QAccessibleWidget::text(kind);
        if (own.isEmpty() || own == value)
            return value;
        return value.isEmpty() ? own : value + QStringLiteral(", ") + own;
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State DisplayBarAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    return state;
}

QString DisplayBarAccessible::value_text() const
{
    const auto* bar = static_cast<const QProgressBar*>(widget());
    // A reset bar stands below its range and shows no value.
    if (bar->value() < bar->minimum())
        return QString();
    const int span = bar->maximum() - bar->minimum();
    const int percent = span > 0 ? (bar->value() - bar->minimum()) * 100 / span : 0;
    return QString::number(percent) + QLatin1Char('%');
}

} // namespace korvex::ui
