#pragma once
// Finding the windows' controls by object name, as the widget tests do.

#include <QList>
#include <QString>
#include <QWidget>

namespace korvex::tests {

// The named control of `window` itself, not of a tool window it owns.
template <typename T> T* control(QWidget& window, const char* name)
{
    for (T* found : window.findChildren<T*>(QString::fromLatin1(name)))
        if (found->window() == &window)
            return found;
    qFatal("no control %s in %s", name, qPrintable(window.objectName()));
}

} // namespace korvex::tests
