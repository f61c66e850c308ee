/*
 * Looks up platform keys, ties them to a button by way of a window action, and names the first one
 * in the button's tooltip.
 */
#include "ui/Keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace korvex::ui {

QList<QKeySequence> standard_keys(QKeySequence::StandardKey key, const QKeySequence& fallback)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        keys.append(fallback);
    return keys;
}

// The button's text and object name are read once here, so they have to be set before the call.
// With no keys the action is still made, but tooltip and description stay as they were.
QAction* bind_keys(QWidget& window, QAbstractButton& button, const QList<QKeySequence>& keys,
                   const QString& description)
{
    auto* action = new QAction(button.text(), &window);
    action->setObjectName(button.objectName() + QStringLiteral("Keys"));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only once a widget holds the action.
    window.addAction(action);
    // Through click(), so a disabled button stays deaf to its keys too.
    QObject::connect(action, &QAction::triggered, &button, &QAbstractButton::click);
    if (!keys.isEmpty()) {
        button.setToolTip(caption_with_key(button.text(), keys.constFirst()));
        if (!description.isEmpty())
            button.setAccessibleDescription(caption_with_key(description, keys.constFirst()));
    }
    return action;
}

QString caption_with_key(const QString& caption, const QKeySequence& key)
{
    return caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
           QLatin1Char(')');
}

} // namespace korvex::ui
