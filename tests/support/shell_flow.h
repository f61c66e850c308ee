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

    // Stores rate, safe and max through the settings window, as a user does.
    void store_settings(const QString& rate, const QString& safe, const QString& max)
    {
        click(form1(), "Btn_Settings");
        TForm3& form3 = shell->form3();
        QVERIFY(QTest::qWaitForWindowExposed(&form3));
        type(control<QLineEdit>(form3, "Edit2"), rate);
        type(control<QLineEdit>(form3, "Edit4"), max);
        type(control<QLineEdit>(form3, "Edit3"), safe);
        click(form3, "Btn_OK");
        QTRY_VERIFY(!form3.isVisible());
    }

    // Opens the odds window by its key in the main window.
    void open_odds()
    {
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        QTest::keyClick(&form1(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(shell->odds_window() && shell->odds_window()->isVisible());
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
