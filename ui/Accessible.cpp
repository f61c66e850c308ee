#include "ui/Accessible.h"

#include "ui/ToolWindow.h"
#include "ui/Unit1.h"
#include "ui/UpDown.h"
#include "ui/UpDownAccessible.h"
#include "ui/log/LogView.h"
#include "ui/log/LogViewAccessible.h"

#include <QAccessibleWidget>
#include <QProgressBar>

namespace korvex::ui {
namespace {

// A bar the user reads but cannot move. Its value is told as text, in the
// value and at the head of the description, and not as a value interface:
// the platforms' bridges offer Increase and Decrease on every value
// interface, actions a display cannot do.
class DisplayBar final : public QAccessibleWidget {
public:
    explicit DisplayBar(QProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QString text(QAccessible::Text kind) const override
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

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

private:
    QString value_text() const
    {
        const auto* bar = static_cast<const QProgressBar*>(widget());
        // A reset bar stands below its range and shows no value.
        if (bar->value() < bar->minimum())
            return QString();
        const int span = bar->maximum() - bar->minimum();
        const int percent = span > 0 ? (bar->value() - bar->minimum()) * 100 / span : 0;
        return QString::number(percent) + QLatin1Char('%');
    }
};

QAccessibleInterface* interface_for(const QString& class_name, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Qt names a window by its title already; only the role is missing.
    if (class_name == QLatin1String(TForm1::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (class_name == QLatin1String(ToolWindow::staticMetaObject.className()))
        return new QAccessibleWidget(widget, QAccessible::Dialog);
    if (class_name == QLatin1String(QProgressBar::staticMetaObject.className()))
        return new DisplayBar(static_cast<QProgressBar*>(widget));
    if (auto* log = qobject_cast<LogView*>(object))
        return new LogViewAccessible(log);
    if (auto* control = qobject_cast<UpDown*>(object))
        return new UpDownAccessible(control);
    return nullptr;
}

} // namespace

void install_accessible_interfaces()
{
    static const bool installed = (QAccessible::installFactory(interface_for), true);
    (void)installed;
}

} // namespace korvex::ui
