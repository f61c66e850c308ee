#pragma once
// What a screen reader is told beyond what Qt says of plain widgets comes
// from the widget concerned: the main window is a window and the tool
// windows are dialogs (a plain QWidget window reports a role of no kind), the
// progress bars only display a value, and the main log and the spin control
// have interfaces of their own. Each of them registers its interface here,
// in its own file, so no one place has to know every window.

#include <QAccessible>
#include <QLatin1StringView>
#include <QObject>

namespace korvex::ui {

template <typename Widget> using AccessibleMaker = QAccessibleInterface* (*)(Widget*);

// From now on, screen readers are told of every widget of class `Widget` by
// the interface `make` returns (and of classes derived from it with no
// interface of their own, as Qt asks for the base classes in turn). Call it
// first thing in the constructor, before anything a screen reader could
// hear; only the first call installs.
template <typename Widget> void serve_accessible(AccessibleMaker<Widget> make)
{
    static AccessibleMaker<Widget> maker = nullptr;
    if (maker)
        return;
    maker = make;
    QAccessible::installFactory(
        [](const QString& class_name, QObject* object) -> QAccessibleInterface* {
            if (!object || !object->isWidgetType() ||
                class_name != QLatin1StringView(Widget::staticMetaObject.className()))
                return nullptr;
            return maker(static_cast<Widget*>(object));
        });
}

} // namespace korvex::ui
