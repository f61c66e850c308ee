// End-to-end flows through the real windows, found by object name and driven
// by keys and clicks as a user would. Each function builds its own shell.

#include "support/controls.h"
#include "support/shell_flow.h"
#include "ui/Colors.h"
#include "ui/log/LogView.h"
#include "ui/Shell.h"
#include "korvex/version.h"

#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

using namespace korvex;
using tests::control;

// Runs the main, status and settings windows on a shell built anew for each test function and
// checks what a user would see or a screen reader would hear. Input goes in as keys on the log or
// clicks on named controls; results come back from texts, bars and the main window's state. Both
// kinds of text view are flattened into the same list of styled runs, so one set of comparisons
// serves both. Risky presses take their outcome from scripted draws, so a test must list one draw
// for each risky press, in order.
struct Fragment {
    QString text;
    QColor color;
    bool bold;
};

// The view's text as styled fragments, in order; block ends are not listed.
QList<Fragment> fragments(const QPlainTextEdit& view)
{
    // A block without text yields no fragment, so blank lines leave no trace and indexes count
    // styled runs, not lines.
    QList<Fragment> out;
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // The colour is the one set on the text itself, not one looked up in the palette.
            // Weights above Bold count as bold too.
            out.append({f.text(), f.charFormat().foreground().color(),
                        f.charFormat().fontWeight() >= QFont::Bold});
        }
    return out;
}

// The main log's lines as the same fragments: its runs, line by line.
QList<Fragment> fragments(const ui::LogView& view)
{
    QList<Fragment> out;
    for (qsizetype line = 0; line < view.line_count(); ++line)
        for (const TLogRun& run : view.line_runs(line)) {
            // A run without a colour of its own is reported in the palette's text colour, which is
            // how plain messages come to compare equal to gray.
            const QColor color = run.color
                                     ? ui::qcolor(*run.color)
                                     : view.palette().color(QPalette::Text);
            out.append({QString::fromStdU16String(run.text), color, run.bold});
        }
    return out;
}

// QCOMPARE on colours is exact, so these must match the runs' red, green and blue values to the
// unit.
const QColor aqua(0, 255, 255), white(255, 255, 255), gray(128, 128, 128), yellow(255, 255, 0);

// ShellFlow is a private base, as a class base without a specifier is; the shell, the scripted
// random source and the click and type helpers are used from it unqualified. QObject stays first
// in the list because moc requires that.
class Windows : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::LogView* log() { return control<ui::LogView>(form1(), "RichEdit1"); }
    QProgressBar* bar() { return control<QProgressBar>(form1(), "ProgressBar1"); }
    // Keys go to the log, not to the window, since the log is the widget that holds the focus in
    // normal use.
    void press(Qt::Key key = Qt::Key_Space) { QTest::keyClick(log(), key); }


    // The window comes back through the reference because QVERIFY can only return from a void
    // function. A failed check here leaves this helper alone, not the test that called it, so the
    // pointer is set before the first check and the caller never goes on with null.
    void open_settings(QWidget*& form3)
    {
        click(form1(), "Btn_Settings");
        form3 = &shell->form3();
        QVERIFY(form3->isVisible());
        form3->activateWindow();
        // Qt gives a widget the focus only in an active window, so the tests that follow the focus
        // from field to field depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(form3));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, so counters, settings and log text never carry
    // over from one test to the next.
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    // Qt Test calls this after each test function, failed ones included, so the windows are gone
    // before the next shell is built.
    void cleanup() { shell.reset(); }

    void openingText()
    {
        QCOMPARE(form1().windowTitle(),
                 QStringLiteral("Korvex " KORVEX_VERSION_SHORT " • Enchant Simulator • by brannox"));
        QCOMPARE(form1().size(), QSize(519, 218));
        QCOMPARE(
            log()->plain_text(),
            QStringLiteral("Welcome to Korvex " KORVEX_VERSION_SHORT "\n\n"
                           "This program is an enchant simulator made by brannox\n"
                           "Status -> Check things like how many times you succeded and failed\n"
                           "Settings -> Change the enchant options like the rate, safe and max\n\n"
                           "Click on the Enchant button or you can just press ENTER/SPACEBAR\n\n"));
        const QList<Fragment> runs = fragments(*log());
        // Five runs for the five lines with text; the blank lines between them add none. The first
        // is the aqua welcome, the rest are white.
        QCOMPARE(runs.size(), 5);
        QCOMPARE(runs[0].color, aqua);
        for (int i = 1; i < runs.size(); ++i)
            QCOMPARE(runs[i].color, white);
        for (const Fragment& run : runs)
            QVERIFY(run.bold);
        QCOMPARE(log()->palette().color(QPalette::Base), QColor(36, 36, 36));
        // The palette's text colour is gray although the whole opening text is aqua or white: it
        // is the default for runs that name no colour, such as the later success messages.
        QCOMPARE(log()->palette().color(QPalette::Text), gray);
        QVERIFY(QAccessible::queryAccessibleInterface(log())->state().readOnly);
        QCOMPARE(bar()->value(), 0);
        QCOMPARE(bar()->toolTip(), QStringLiteral("0%"));
        // Focus arrives with window activation, which the platform may deliver late, hence a
        // comparison that retries.
        QTRY_COMPARE(QApplication::focusWidget(), log());

        const QCursor pointer = form1().cursor();
        QCOMPARE(pointer.pixmap().deviceIndependentSize(), QSizeF(32, 32));
        QCOMPARE(pointer.hotSpot(), QPoint(0, 0));
        // Equal cache keys show that the viewport uses the very same pixmap as the window, where
        // comparing sizes would also accept a different picture.
        QCOMPARE(log()->viewport()->cursor().pixmap().cacheKey(), pointer.pixmap().cacheKey());
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Korvex"));
        // --version prints this: the version the title shows, not another.
        QCOMPARE(QApplication::applicationVersion(), form1().windowTitle().section(u' ', 1, 1));
        // Both tool windows can already be reached through the shell at this point, so the check
        // is on visibility, not on existence.
        QVERIFY(!shell->form2().isVisible());
        QVERIFY(!shell->form3().isVisible());
    }

    void pressesByKeyboardAndMouse()
    {
        random.clear();
        // With safe enchant at 3 the first three presses take no draw. The fourth gets 0 and
        // succeeds at the 67% rate, the fifth gets 99 and fails.
        random.script({0, 99});
        press(Qt::Key_Space);
        // The whole log is compared, so this also shows that the first press replaces the opening
        // text instead of adding to it. An item at level 0 is named without a "+0".
        QCOMPARE(log()->plain_text(),
                 QStringLiteral("Your Bow of Peril has been successfully enchanted\n"));
        // The bar shows the level as a share of the maximum, 16 here: level 1 is 6.25%, shown as
        // 6.
        QCOMPARE(bar()->value(), 6);
        press(Qt::Key_Return);
        QCOMPARE(bar()->value(), 12);
        click(form1(), "Btn_Enchant");
        // Level 3 of 16 is 18.75%, shown as 19. The settings preview shows 18 for the same share,
        // so the two expected values must not be made alike.
        QCOMPARE(bar()->value(), 19);
        QCOMPARE(bar()->toolTip(), QStringLiteral("19%"));
        QCOMPARE(QApplication::focusWidget(), log()); // buttons never take the focus

        press(Qt::Key_Enter); // the keypad's Enter: first risky press, a record
        QCOMPARE(bar()->value(), 25);
        const QList<Fragment> runs = fragments(*log());
        // Three safe presses give one run each and the risky one gives two, its message and the
        // record mark: 3 + 2 = 5.
        QCOMPARE(runs.size(), 5);
        // The message names the level before the press, so +3 here means the item is now at +4.
        // The blank before the mark belongs to this gray run.
        QCOMPARE(runs[3].text,
                 QStringLiteral("Your +3 Bow of Peril has been successfully enchanted "));
        QCOMPARE(runs[3].color, gray);
        QCOMPARE(runs[4].text, QStringLiteral("• Record"));
        QCOMPARE(runs[4].color, aqua);
        for (const Fragment& run : runs)
            QVERIFY(!run.bold);

        press(Qt::Key_Space); // draw 99: crystallized
        QCOMPARE(fragments(*log()).last().text,
                 QStringLiteral(
                     "The enchantment has failed! Your +4 Bow of Peril has been crystallized"));
        QCOMPARE(fragments(*log()).last().color, yellow);
        // A failure takes the item back to level 0, and the bar and its tooltip follow.
        QCOMPARE(bar()->value(), 0);
        QCOMPARE(bar()->toolTip(), QStringLiteral("0%"));
        QCOMPARE(form1().state().total_count, 5);
        // Both draws are used up after five presses, which proves that the three safe ones asked
        // for none.
        QVERIFY(random.exhausted());
    }

    // Letters, digits, Tab, Backspace, Escape and an arrow neither edit the log nor count as a
    // press. The opening text would vanish at the first real press, so its survival is a second
    // sign besides the counter.
    void otherKeysChangeNothing()
    {
        const QString opening = log()->plain_text();
        QTest::keyClicks(log(), QStringLiteral("ab1\t"));
        QTest::keyClick(log(), Qt::Key_Backspace);
        QTest::keyClick(log(), Qt::Key_Escape);
        QTest::keyClick(log(), Qt::Key_Down);
        QCOMPARE(log()->plain_text(), opening);
        QCOMPARE(form1().state().total_count, 0);

        // Copying a selection still works.
        log()->select_all();
        // C with Control held must not be taken for a press, and it must leave the selection
        // standing.
        QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(form1().state().total_count, 0);
        QVERIFY(log()->has_selection());
    }

    void clearEmptiesTheLog()
    {
        press();
        press();
        click(form1(), "Btn_Clear");
        QCOMPARE(log()->plain_text(), QString());
        // Clear touches the text only; the two presses made before it still count towards the
        // level.
        QCOMPARE(form1().state().enchant_level, 2);

        press();
        QCOMPARE(log()->plain_text(),
                 QStringLiteral("Your +2 Bow of Peril has been successfully enchanted\n"));
        // The third press overall takes the item to level 3, so the bar carries on from where it
        // stood before Clear.
        QCOMPARE(bar()->value(), 19);

        // Clearing the opening text does not count as the first press.
        shell = std::make_unique<AppShell>(random);
        click(form1(), "Btn_Clear");
        // The flag stays set although the text is gone. The next press is therefore still the
        // first one, and its message starts from the new shell's level 0.
        QVERIFY(form1().state().opening_text_shown);
        press();
        QCOMPARE(log()->plain_text(),
                 QStringLiteral("Your Bow of Peril has been successfully enchanted\n"));
    }

    // Every line stays until Clear, however many; the counters and the
    // report count every press.
    void logKeepsEveryLine()
    {
        random.clear();
        // Seven presses make three safe ones and four risky ones, which use four of the zeros. The
        // fifth zero is for the press after Clear; adding presses to this test means adding draws.
        random.script({0, 0, 0, 0, 0});
        for (int i = 0; i < 7; ++i)
            press();
        // Seven lines of text and the empty line the last break opens.
        QCOMPARE(log()->plain_text(),
                 QStringLiteral("Your Bow of Peril has been successfully enchanted\n"
                                "Your +1 Bow of Peril has been successfully enchanted\n"
                                "Your +2 Bow of Peril has been successfully enchanted\n"
                                "Your +3 Bow of Peril has been successfully enchanted • Record\n"
                                "Your +4 Bow of Peril has been successfully enchanted • Record\n"
                                "Your +5 Bow of Peril has been successfully enchanted • Record\n"
                                "Your +6 Bow of Peril has been successfully enchanted • Record\n"));
        // The view counts the empty line after the final break as a line: 7 + 1 = 8.
        QCOMPARE(log()->line_count(), 8);
        QCOMPARE(form1().state().total_count, 7);
        click(form1(), "Btn_Clear");
        press();
        // Level and record both outlive Clear: the item goes from +7 to +8, which beats the record
        // of +7 and earns the mark again.
        QCOMPARE(log()->plain_text(),
                 QStringLiteral("Your +7 Bow of Peril has been successfully enchanted • Record\n"));
    }

    void statusSnapshotAndReset()
    {
        random.clear();
        // Five presses: three safe successes, one risky success to +4, then a failure. That gives
        // the report's 4 successes, 1 failure and 5 in total. The record stays at +4 even though
        // the item has fallen to 0.
        random.script({0, 99});
        for (int i = 0; i < 5; ++i)
            press();
        click(form1(), "Btn_Status");
        TForm2& form2 = shell->form2();
        QVERIFY(form2.isVisible());
        QCOMPARE(form2.windowTitle(), QStringLiteral("Korvex • Status"));
        QCOMPARE(form2.size(), QSize(264, 158));
        auto* report = control<QPlainTextEdit>(form2, "RichEdit1");
        const QString five =
            QStringLiteral("Enchant Record: +4\nEnchant Rate: 67%\nSafe Enchant: +3\n"
                           "Success (safe included): 4\nFail: 1\nTotal: 5\n");
        QCOMPARE(report->toPlainText(), five);
        const QList<Fragment> runs = fragments(*report);
        // Each report line starts with a bold caption, blank included, followed by its value in
        // normal weight, so run 1 is the "+4".
        QCOMPARE(runs[0].text, QStringLiteral("Enchant Record: "));
        QVERIFY(runs[0].bold);
        QVERIFY(!runs[1].bold);
        QVERIFY(!control<QLabel>(form2, "Label8")->isEnabled());

        // A snapshot: presses meanwhile, or asking for the window again, change nothing.
        press();
        click(form1(), "Btn_Status");
        QCOMPARE(report->toPlainText(), five);

        // Reset rewrites the open report at once. Record and counters are emptied, while the rate
        // and the safe level, being settings, stay.
        click(form2, "SpeedButton1");
        QCOMPARE(report->toPlainText(),
                 QStringLiteral("Enchant Record: N/A\nEnchant Rate: 67%\nSafe Enchant: +3\n"
                                "Success (safe included): 0\nFail: 0\nTotal: 0\n"));
        // The failure left the item at 0 and the one press made while the report was open raised
        // it to 1.
        QCOMPARE(form1().state().enchant_level, 1); // the item keeps its level

        click(form2, "Btn_Close");
        QVERIFY(!form2.isVisible());
        press();
        click(form1(), "Btn_Status");
        // Showing the window after it was hidden takes a new snapshot: one press since the reset,
        // so a total of 1. The same report widget is read because closing only hides the window.
        QVERIFY(report->toPlainText().endsWith(QStringLiteral("Total: 1\n")));
        form2.close(); // the close box hides, like Close
        QVERIFY(!form2.isVisible());
        QVERIFY(form1().isVisible());
    }

    void settingsFieldRules()
    {
        QWidget* form3 = nullptr;
        open_settings(form3);
        QCOMPARE(form3->windowTitle(), QStringLiteral("Korvex • Settings"));
        QCOMPARE(form3->size(), QSize(264, 154));
        auto* edit1 = control<QLineEdit>(*form3, "Edit1");
        auto* edit2 = control<QLineEdit>(*form3, "Edit2");
        auto* edit3 = control<QLineEdit>(*form3, "Edit3");
        auto* edit4 = control<QLineEdit>(*form3, "Edit4");
        auto* rate = control<QProgressBar>(*form3, "ProgressBar1");
        auto* safe = control<QProgressBar>(*form3, "ProgressBar2");
        QCOMPARE(edit1->text(), QStringLiteral("Bow of Peril"));
        QCOMPARE(edit2->text(), QStringLiteral("67"));
        QCOMPARE(edit3->text(), QStringLiteral("3"));
        QCOMPARE(edit4->text(), QStringLiteral("16"));
        QCOMPARE(rate->value(), 67);
        // Safe 3 of max 16 is 18.75%, and the preview drops the fraction.
        QCOMPARE(safe->value(), 18);

        type(edit2, QStringLiteral("150"));
        // A rate above 100 is cut to 100 in the field itself, and the preview follows while
        // typing, before OK is clicked.
        QCOMPARE(edit2->text(), QStringLiteral("100"));
        QCOMPARE(rate->value(), 100);
        type(edit4, QStringLiteral("70000"));
        QCOMPARE(edit4->text(), QStringLiteral("65535"));
        // The field holds at most 65535, and 3 of 65535 is far below one percent, so the preview
        // reads 0.
        QCOMPARE(safe->value(), 0);
        type(edit4, QStringLiteral("2"));
        QCOMPARE(safe->value(), 0); // max below safe: the preview stays

        // Digits only, and no more than the field's length.
        type(edit3, QStringLiteral("a-1x"));
        // Typed characters are judged one at a time: the letters and the minus are dropped and the
        // digit stays. Inserted text is judged as a whole, as the paste below shows.
        QCOMPARE(edit3->text(), QStringLiteral("1"));
        type(edit3, QStringLiteral("1234567"));
        QCOMPARE(edit3->text(), QStringLiteral("12345"));
        edit3->selectAll();
        edit3->insert(QStringLiteral("4 2")); // a paste with a blank is refused whole
        QCOMPARE(edit3->text(), QStringLiteral("12345"));

        // Leaving an emptied field brings back the stored value.
        edit1->setFocus();
        // The restoring happens when a field loses the focus, so the field must really have it
        // before Tab is sent.
        QTRY_VERIFY(edit1->hasFocus());
        type(edit1, QString());
        QTest::keyClick(edit1, Qt::Key_Tab);
        QTRY_VERIFY(edit2->hasFocus());
        QCOMPARE(edit1->text(), QStringLiteral("Bow of Peril"));
        type(edit2, QString());
        QTest::keyClick(edit2, Qt::Key_Tab);
        QTRY_VERIFY(edit3->hasFocus());
        // The stored rate comes back, not the 100 that was last typed, and the preview goes back
        // with it.
        QCOMPARE(edit2->text(), QStringLiteral("67"));
        QCOMPARE(rate->value(), 67);

        // Close stores nothing; the next showing starts from the state.
        click(*form3, "Btn_Close");
        QVERIFY(!form3->isVisible());
        QCOMPARE(form1().state().max_enchant, 16);
        open_settings(form3);
        // The 12345 and the 2 left in the fields are gone, since each showing fills the fields
        // from the state again.
        QCOMPARE(edit3->text(), QStringLiteral("3"));
        QCOMPARE(edit4->text(), QStringLiteral("16"));
        QCOMPARE(safe->value(), 18);
    }

    void settingsRefusalAndStore()
    {
        for (int i = 0; i < 3; ++i)
            press();
        QWidget* form3 = nullptr;
        open_settings(form3);
        QString caption, text;
        int boxes = 0;
        // The handler stands in for a real message box, which would wait for a user and stall the
        // test. It holds references to the locals above, so no box may be raised once this
        // function has returned.
        shell->form3().message_box().set_handler([&](QWidget*, const QString& c, const QString& t) {
            caption = c;
            text = t;
            ++boxes;
        });
        auto* edit1 = control<QLineEdit>(*form3, "Edit1");
        auto* edit3 = control<QLineEdit>(*form3, "Edit3");
        auto* edit4 = control<QLineEdit>(*form3, "Edit4");
        type(edit1, QStringLiteral("Staff of Ages"));
        type(edit3, QStringLiteral("5"));
        type(edit4, QStringLiteral("4"));

        click(*form3, "Btn_OK");
        QCOMPARE(boxes, 1);
        QCOMPARE(caption, QStringLiteral("Korvex"));
        QCOMPARE(text, QStringLiteral("Safe enchant cannot be higher than max enchant, duh! ~:)"));
        // A refusal is all or nothing: safe 5 against max 4 keeps the window open with the typed
        // text in place, and the state keeps its old maximum and its count of three presses.
        QVERIFY(form3->isVisible());
        QCOMPARE(edit3->text(), QStringLiteral("5"));
        QCOMPARE(form1().state().max_enchant, 16);
        QCOMPARE(form1().state().total_count, 3);

        // Safe equal to max is allowed; only a higher safe level is refused. The box count staying
        // at 1 shows that the second OK raised nothing.
        type(edit4, QStringLiteral("5"));
        click(*form3, "Btn_OK");
        QCOMPARE(boxes, 1);
        QVERIFY(!form3->isVisible());
        const TEnchantState& state = form1().state();
        QCOMPARE(state.item_name, u"Staff of Ages");
        QCOMPARE(state.safe_enchant, 5);
        QCOMPARE(state.max_enchant, 5);
        // Storing settings starts the statistics afresh, so the three earlier presses no longer
        // count.
        QCOMPARE(state.total_count, 0);
        QCOMPARE(state.record_level, 0);
        QCOMPARE(state.enchant_level, 3); // OK does not touch the level

        // The next press uses the new settings: safe up to 5, the last one
        // reaching the maximum without a congratulation.
        press();
        press();
        // The text ends in a line break, so its last section is empty and the last message is the
        // second from the end. It names +4 because the press took the item from 4 to 5, the new
        // maximum.
        QCOMPARE(log()->plain_text().section(QLatin1Char('\n'), -2, -2),
                 QStringLiteral("Your +4 Staff of Ages has been successfully enchanted"));
        QCOMPARE(bar()->value(), 100);

        open_settings(form3);
        QCOMPARE(edit1->text(), QStringLiteral("Staff of Ages"));
        QCOMPARE(edit4->text(), QStringLiteral("5"));
    }

    void spinControl()
    {
        QWidget* form3 = nullptr;
        open_settings(form3);
        auto* edit2 = control<QLineEdit>(*form3, "Edit2");
        auto* updown = control<QWidget>(*form3, "UpDown1");
        QCOMPARE(updown->geometry(), QRect(130, 42, 16, 21));
        // Points are in the control's own coordinates. It is 21 high, so y = 5 lies in the upper
        // half and y = 15 in the lower.
        const QPoint up(8, 5), down(8, 15); // the upper and the lower arrow
        auto* rate = control<QProgressBar>(*form3, "ProgressBar1");

        type(edit2, QStringLiteral("99"));
        QTest::mouseClick(updown, Qt::LeftButton, {}, up);
        QCOMPARE(edit2->text(), QStringLiteral("100"));
        QCOMPARE(rate->value(), 100);
        QTest::mouseClick(updown, Qt::LeftButton, {}, up);
        // The value stops at the upper end and does not wrap round to 0; the click at 0 further
        // down checks the same for the lower end.
        QCOMPARE(edit2->text(), QStringLiteral("100"));
        // The arrow keys step the rate from within the edit field, by one each: 100 to 98 in two
        // presses.
        QTest::keyClick(edit2, Qt::Key_Down);
        QTest::keyClick(edit2, Qt::Key_Down);
        QCOMPARE(edit2->text(), QStringLiteral("98"));
        QCOMPARE(rate->value(), 98);
        type(edit2, QStringLiteral("0"));
        QTest::mouseClick(updown, Qt::LeftButton, {}, down);
        QCOMPARE(edit2->text(), QStringLiteral("0"));
        QTest::keyClick(edit2, Qt::Key_Up);
        QCOMPARE(edit2->text(), QStringLiteral("1"));
        QCOMPARE(rate->value(), 1);
    }

    void mendedFaultsThroughTheWindows()
    {
        QWidget* form3 = nullptr;
        // Max lowered below the item's level: the next press fails and counts.
        for (int i = 0; i < 3; ++i)
            press();
        open_settings(form3);
        // Safe is lowered together with max because the old safe level of 3 would be refused
        // against a max of 2.
        type(control<QLineEdit>(*form3, "Edit3"), QStringLiteral("0"));
        type(control<QLineEdit>(*form3, "Edit4"), QStringLiteral("2"));
        click(*form3, "Btn_OK");
        QVERIFY(!form3->isVisible());
        press();
        QCOMPARE(fragments(*log()).last().text,
                 QStringLiteral(
                     "The enchantment has failed! Your +3 Bow of Peril has been crystallized"));
        QCOMPARE(bar()->value(), 0);

        // Low safe levels are risky levels, not presses that do nothing.
        random.clear();
        // With safe 0 even the press at level 0 is risky and needs a draw. The 0 makes it succeed:
        // level 1 of 2, so the bar reads 50.
        random.script({0});
        press();
        QCOMPARE(form1().state().enchant_level, 1);
        QCOMPARE(bar()->value(), 50);
        const TEnchantState& state = form1().state();
        // Each press must count as a success or a failure; one that did neither would make the
        // total run ahead of the sum.
        QCOMPARE(state.success_count + state.fail_count, state.total_count);

        // Safe 0 and max 0: a full preview and a full bar, no division by zero.
        open_settings(form3);
        type(control<QLineEdit>(*form3, "Edit4"), QStringLiteral("0"));
        QCOMPARE(control<QProgressBar>(*form3, "ProgressBar2")->value(), 100);
        click(*form3, "Btn_OK");
        press();
        QCOMPARE(bar()->value(), 100);
        QCOMPARE(bar()->toolTip(), QStringLiteral("100%"));
    }

    // What a screen reader is told: each control's name and role, which
    // label a field has, and where a bar stands.
    void accessibleNamesRolesAndValues()
    {
        press(); // a safe press: 6% of the way to +16
        QWidget* form3 = nullptr;
        open_settings(form3);
        // The local pointers hide the member function of the same name, hence the explicit this.
        QWidget* form1 = &this->form1();
        QWidget* form2 = &shell->form2();

        // The defaults switch checks off: a null label skips the label relation and a value of -1
        // skips the value, since 0 would be a real one.
        struct Case {
            QWidget* window;
            const char* control;
            QStringView name;
            QAccessible::Role role;
            const char* label = nullptr;
            int value = -1;
        };
        // (The windows' own names and roles: seen_and_reached_test's everyWindow.)
        using A = QAccessible;
        const Case cases[] = {
            {form1, "RichEdit1", u"Enchant log", A::EditableText},
            {form1, "ProgressBar1", u"Progress to the maximum level", A::ProgressBar, nullptr, 6},
            {form1, "Btn_Enchant", u"Enchant", A::PushButton},
            {form1, "Btn_Clear", u"Clear", A::PushButton},
            {form1, "Btn_Status", u"Status", A::PushButton},
            {form1, "Btn_Settings", u"Settings", A::PushButton},
            {form1, "Btn_Exit", u"Exit", A::PushButton},
            {form1, "Edit_Find", u"Find", A::EditableText},
            {form1, "Btn_FindMatchCase", u"Match case", A::CheckBox},
            {form1, "Btn_FindPrevious", u"Previous match", A::PushButton},
            {form1, "Btn_FindNext", u"Next match", A::PushButton},
            {form1, "Btn_FindClose", u"Close find", A::PushButton},
            {form2, "RichEdit1", u"Status report", A::EditableText},
            {form2, "SpeedButton1", u"Reset", A::PushButton},
            {form2, "Btn_Close", u"Close", A::PushButton},
            {form3, "Edit1", u"Item name", A::EditableText, "Label1"},
            {form3, "Edit2", u"Enchant rate", A::EditableText, "Label2"},
            {form3, "UpDown1", u"Enchant rate up/down", A::SpinBox, nullptr, 67},
            {form3, "ProgressBar1", u"Enchant rate preview", A::ProgressBar, nullptr, 67},
            {form3, "Edit3", u"Safe enchant", A::EditableText, "Label3"},
            {form3, "ProgressBar2", u"Safe enchant preview", A::ProgressBar, nullptr, 18},
            {form3, "Edit4", u"Max enchant", A::EditableText, "Label4"},
            {form3, "Btn_OK", u"OK", A::PushButton},
            {form3, "Btn_Close", u"Close", A::PushButton},
        };
        // Collects the widgets the table covers. The sweep at the end then fails for a button,
        // field, bar or text view that has no row, so a new control needs one here.
        QSet<QWidget*> checked;
        for (const Case& c : cases) {
            QWidget* widget = control<QWidget>(*c.window, c.control);
            checked.insert(widget);
            const QString where = c.window->objectName() + QLatin1Char('.') + widget->objectName();
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
            QVERIFY2(iface, qPrintable(where));
            // Name and role are compared as one pair, so a failure covers both at once.
            QCOMPARE(std::pair(iface->text(QAccessible::Name), iface->role()),
                     std::pair(c.name.toString(), c.role));
            if (c.label) {
                // The enclosing group box counts as a label too.
                QObjectList labels;
                // The relation is asked from the field's side, so it finds the label tied to the
                // field and not merely one placed near it.
                for (const auto& [other, relation] : iface->relations(QAccessible::Label))
                    labels.append(other->object());
                QVERIFY2(labels.contains(control<QLabel>(*c.window, c.label)), qPrintable(where));
            }
            // The spin box has a value to step; a bar tells its value as text.
            if (c.value >= 0 && iface->valueInterface())
                QCOMPARE(iface->valueInterface()->currentValue().toInt(), c.value);
            else if (c.value >= 0)
                QCOMPARE(iface->text(QAccessible::Value), QString::number(c.value) + u'%');
        }
        QCOMPARE(control<QWidget>(*form1, "RichEdit1")->accessibleDescription(),
                 QStringLiteral("Press Enter or Space to enchant"));

        // A control added later cannot go without a name unnoticed.
        for (QWidget* window : {form1, form2, form3})
            for (QWidget* widget : window->findChildren<QWidget*>())
                if (widget->window() == window &&
                    (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                     qobject_cast<QProgressBar*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
                     qobject_cast<ui::LogView*>(widget)))
                    QVERIFY2(checked.contains(widget), qPrintable(widget->objectName()));
    }

    // A reset bar stands below its range and shows no value; a reader is
    // told none either, never a negative percentage.
    void resetBarTellsNoValue()
    {
        bar()->setValue(40);
        // Reset puts the value one below the minimum. With a range of 0 to 100 that is -1, which
        // plain arithmetic would announce as "-1%".
        bar()->reset();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar());
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Value), QString());
        // The description is checked as well because it puts the value first, so a negative
        // percentage could slip in there too.
        QVERIFY2(!iface->text(QAccessible::Description).contains(u'-'),
                 qPrintable(iface->text(QAccessible::Description)));
    }

    void closingTheMainWindowEndsTheProgram()
    {
        // run() blocks until the program ends, so the clicks are queued beforehand and happen once
        // its event loop is turning.
        QTimer::singleShot(0, &form1(), [&] {
            click(form1(), "Btn_Status"); // a tool window stays open
            // With the status window still showing, this is not the last visible window, so the
            // program must end because the main window closed.
            form1().close();
        });
        // If closing did not end the loop, the test would hang; after five seconds this ends it
        // with 1, which the comparison below reports as a failure.
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });
        QCOMPARE(shell->run(), 0); // 1 would mean the loop had to be stopped
    }
};

} // namespace

// Supplies a main() that creates the application object and runs the private slots in the order
// they are declared. The moc file is included below because the Q_OBJECT class is defined in a
// source file, not a header.
QTEST_MAIN(Windows)
#include "windows_test.moc"
