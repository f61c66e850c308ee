#pragma once
// What every window flow starts from: the real windows on a scripted random
// source, so a press that draws a number the flow did not script fails it.

#include "support/controls.h"
#include "support/scripted_random.h"
#include "ui/Shell.h"

#include <QByteArray>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <string_view>

namespace korvex::tests {

class ShellFlow {
protected:
    // Call from init(): a fresh shell with its main window shown and asked to
    // become active; the flow waits for what it needs of that.
    void start_shell()
    {
        random.clear();
        shell = std::make_unique<AppShell>(random);
        form1().show();
        form1().activateWindow();
    }

    TForm1& form1() { return shell->form1(); }

    void click(QWidget& window, const char* button)
    {
        QTest::mouseClick(control<QToolButton>(window, button), Qt::LeftButton);
    }

    // Replaces a field's text the way a user does: select all, then type.
    static void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }

    fakes::ScriptedRandom random{[](std::string_view what) {
        QTest::qFail(QByteArray(what.data(), qsizetype(what.size())).constData(), __FILE__,
                     __LINE__);
    }};
    std::unique_ptr<AppShell> shell;
};

} // namespace korvex::tests
