// The settings window's spin control as users and screen readers meet it:
// wheel, keys, a held arrow, and the spin box a screen reader is told of.

#include "support/scripted_random.h"
#include "ui/Shell.h"
#include "ui/UpDown.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QProgressBar>
#include <QProxyStyle>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

namespace {
// The enum sits in its own unnamed namespace, closed before the macro below, because
// Q_DECLARE_METATYPE specializes a template and has to stand at global scope. The registration
// lets a test table store an Input in a column and QFETCH read it back.
enum class Input { WheelOnArrows, HalfNotchesOnField, CtrlWheelDown, Up, Down, PageUp, PageDown };
}
Q_DECLARE_METATYPE(Input)

namespace {

using namespace korvex;

// A style that names no key for faster steps, as some platforms' do.
class NoStepModifierStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        // Only this one hint is overridden; the rest goes on to the proxied style, so drawing and
        // repeat times stay as they were.
        if (hint == SH_SpinBox_StepModifier)
            return Qt::NoModifier;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// Each test runs on a new shell: init opens the settings window and focuses its field, cleanup
// destroys the lot. The tests that use that field count from the 67 it starts with.
class SpinControl : public QObject {
    Q_OBJECT

    fakes::ScriptedRandom random{[](std::string_view what) {
        // A string_view need not end in a null byte, so the text is copied into a QByteArray
        // before qFail takes it as a C string.
        QTest::qFail(QByteArray(what.data(), qsizetype(what.size())).constData(), __FILE__,
                     __LINE__);
    }};
    // Declared after random, which it is built on, so it is also destroyed before it.
    std::unique_ptr<AppShell> shell;
    // Both pointers are looked up again by every init; don't use them once cleanup has reset the
    // shell.
    QWidget* updown = nullptr;
    QLineEdit* edit2 = nullptr;

    // Sends the event straight to the target, so its effect can be checked on return. Delta is the
    // vertical angle: 120 is one notch up, -120 one notch down.
    void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers = {})
    {
        const QPointF at = QRectF(target->rect()).center();
        QWheelEvent event(at, target->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }

private Q_SLOTS:
    void init()
    {
        shell = std::make_unique<AppShell>(random);
        shell->form1().show();
        QTest::mouseClick(shell->form1().findChild<QToolButton*>(QStringLiteral("Btn_Settings")),
                          Qt::LeftButton);
        TForm3& form3 = shell->form3();
        QVERIFY(form3.isVisible());
        form3.activateWindow();
        // A widget has keyboard focus only in the active window, so activation is awaited before
        // the focus is set and checked.
        QVERIFY(QTest::qWaitForWindowActive(&form3));
        updown = form3.findChild<QWidget*>(QStringLiteral("UpDown1"));
        edit2 = form3.findChild<QLineEdit*>(QStringLiteral("Edit2"));
        QVERIFY(updown && edit2);
        edit2->setFocus();
        QTRY_VERIFY(edit2->hasFocus());
    }
    void cleanup() { shell.reset(); }

    void steps_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<Input>("input");
        QTest::addColumn<QString>("result");
        QTest::newRow("a notch of the wheel on the arrows") << "67" << Input::WheelOnArrows << "68";
        QTest::newRow("two half notches on the field") << "67" << Input::HalfNotchesOnField << "68";
        QTest::newRow("Ctrl with the wheel steps ten") << "67" << Input::CtrlWheelDown << "57";
        QTest::newRow("Up") << "67" << Input::Up << "68";
        QTest::newRow("Down at the bottom stays") << "0" << Input::Down << "0";
        QTest::newRow("Page Up") << "67" << Input::PageUp << "77";
        // 95 + 10 would be 105, and in the next row 4 - 10 would be -6; both are held at the ends
        // of the range, 0 to 100.
        QTest::newRow("Page Up stops at the top") << "95" << Input::PageUp << "100";
        QTest::newRow("Page Down stops at the bottom") << "4" << Input::PageDown << "0";
        // The expected 10 is 0 + 10: the page is counted from 0, not from the 67 that stood in the
        // field before it was emptied.
        QTest::newRow("an emptied field steps from the last position")
            << "" << Input::PageUp << "10";
    }

    void steps()
    {
        QFETCH(QString, start);
        QFETCH(Input, input);
        QFETCH(QString, result);
        edit2->selectAll();
        // Typing an empty string would send no keys and leave the selected text in place, so this
        // case needs Delete.
        if (start.isEmpty())
            QTest::keyClick(edit2, Qt::Key_Delete);
        else
            QTest::keyClicks(edit2, start);
        // Checked before the input, so that typing the field did not accept isn't mistaken for a
        // wrong step.
        QCOMPARE(edit2->text(), start);

        switch (input) {
        case Input::WheelOnArrows: wheel(updown, 120); break;
        case Input::HalfNotchesOnField:
            wheel(edit2, 60);
            QCOMPARE(edit2->text(), start); // half a notch is no step yet
            wheel(edit2, 60);
            break;
        case Input::CtrlWheelDown: wheel(updown, -120, Qt::ControlModifier); break;
        case Input::Up: QTest::keyClick(edit2, Qt::Key_Up); break;
        case Input::Down: QTest::keyClick(edit2, Qt::Key_Down); break;
        case Input::PageUp: QTest::keyClick(edit2, Qt::Key_PageUp); break;
        case Input::PageDown: QTest::keyClick(edit2, Qt::Key_PageDown); break;
        }
        QCOMPARE(edit2->text(), result);
        // A step is an ordinary change of the field: its rule runs and the
        // preview follows.
        QCOMPARE(shell->form3().findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(),
                 result.toInt());
    }

    void wheelWithoutAStepModifier_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("held");
        QTest::newRow("no key") << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl") << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    // Where the style names no key for faster steps, every notch is one step.
    void wheelWithoutAStepModifier()
    {
        QFETCH(Qt::KeyboardModifiers, held);
        auto* style = new NoStepModifierStyle;
        // setStyle does not take ownership; as a child of the control, the style is deleted along
        // with it.
        style->setParent(updown);
        updown->setStyle(style);
        wheel(updown, 120, held);
        QCOMPARE(edit2->text(), QStringLiteral("68"));
        // The style was set on the arrows alone, yet a notch over the field must follow it too: 68
        // goes to 67 even with Ctrl held, not to 58.
        wheel(edit2, -120, held);
        QCOMPARE(edit2->text(), QStringLiteral("67"));
    }

    // A control outlives its field safely: it keeps its last position and
    // steps nothing.
    void fieldDeletedFirst()
    {
        QWidget window;
        auto* field = new QLineEdit(QStringLiteral("5"), &window);
        auto* control = new ui::UpDown(&window, *field, 0, 10);
        control->step(+1);
        QCOMPARE(field->text(), QStringLiteral("6"));
        // Deleting the field also takes it off the window's list of children, so the window won't
        // delete it a second time.
        delete field;
        QCOMPARE(control->buddy(), nullptr);
        control->step(+1);
        wheel(control, 120);
        // Only the range is checked here, not which position was kept.
        QVERIFY(control->position() >= 0 && control->position() <= 10);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("up/down"));
    }

    // Held, an arrow steps once at once, then repeats until let go.
    void holdingAnArrowRepeats()
    {
        // A quarter of the way down lies in the upper half, on the up arrow.
        const QPoint up(updown->width() / 2, updown->height() / 4);
        QTest::mousePress(updown, Qt::LeftButton, {}, up);
        QCOMPARE(edit2->text(), QStringLiteral("68"));
        // 68 came with the press itself, so 71 takes three repeats. The test is for at least 71
        // because more steps may come between two polls.
        QTRY_VERIFY(edit2->text().toInt() >= 71);
        QTest::mouseRelease(updown, Qt::LeftButton, {}, up);
        const QString released = edit2->text();
        // Two repeat intervals are long enough for a timer still running to show itself by another
        // step.
        QTest::qWait(2 * updown->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate));
        QCOMPARE(edit2->text(), released);
    }

    void screenReadersMeetASpinBox()
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(updown);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Enchant rate up/down"));
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 67);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 100);
        QCOMPARE(value->minimumStepSize().toInt(), 1);

        QAccessibleActionInterface* actions = iface->actionInterface();
        QVERIFY(actions);
        actions->doAction(QAccessibleActionInterface::increaseAction());
        QCOMPARE(edit2->text(), QStringLiteral("68"));
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        // Two decreases after one increase give 67, 68, 67, 66, so both directions must reach the
        // field.
        actions->doAction(QAccessibleActionInterface::decreaseAction());
        QCOMPARE(edit2->text(), QStringLiteral("66"));
        // 150 is above the maximum, so the field must end at 100, and the interface's text must
        // agree with it.
        value->setCurrentValue(150);
        QCOMPARE(edit2->text(), QStringLiteral("100"));
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("100"));
    }
};

} // namespace

QTEST_MAIN(SpinControl)
#include "spin_control_test.moc"
