// The main log as a user meets it in a long session: scrolling back through
// the history while presses go on, selecting and copying lines by mouse and
// keys, its context menu, what a screen reader is told, and that what the
// screen shows after scrolling is what a fresh paint shows.

#include "support/rendering.h"
#include "support/shell_flow.h"
#include "ui/Colors.h"
#include "ui/log/LogView.h"
#include "ui/RunView.h"
#include "ui/Shell.h"
#include "korvex/version.h"
#include "ui/log/ScrollBarMap.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

namespace {

using namespace korvex;
using Position = ui::LogView::Position;

// Line n of a log filled by safe presses from +0.
QString line(int n)
{
    return n == 0 ? QStringLiteral("Your Bow of Peril has been successfully enchanted")
                  : QStringLiteral("Your +%1 Bow of Peril has been successfully enchanted").arg(n);
}

enum class Way { keys_up, page_up, ctrl_home, home, wheel_up, scroll_bar };
enum class Selecting { drag, double_click, triple_click, shift_keys, select_all, menu_select_all };
enum class ThirdClick { in_time, too_late, too_far };

class LogViewFlows : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::LogView* log() { return form1().findChild<ui::LogView*>(QStringLiteral("RichEdit1")); }
    QScrollBar* vertical() { return log()->verticalScrollBar(); }

    // `presses` safe presses, clicked as a user would; no press draws.
    void fill(int presses)
    {
        form1().state().safe_enchant = form1().state().max_enchant = 60000;
        auto* enchant = form1().findChild<QToolButton*>(QStringLiteral("Btn_Enchant"));
        for (int i = 0; i < presses; ++i)
            enchant->click();
    }
    // A point just inside a character's left edge: it lands before the character.
    QPoint at(Position position)
    {
        const QRect rect = log()->character_rect(position);
        return QPoint(rect.left() + 1, rect.center().y());
    }
    void wheel(int steps)
    {
        const QPoint centre = log()->viewport()->rect().center();
        QWheelEvent event(centre, log()->viewport()->mapToGlobal(centre), QPoint(),
                          QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(log()->viewport(), &event);
    }
    void click_clear()
    {
        QTest::mouseClick(form1().findChild<QToolButton*>(QStringLiteral("Btn_Clear")),
                          Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        QTRY_COMPARE(QApplication::focusWidget(), log());
    }
    void cleanup() { shell.reset(); }

    // Whatever it is handed, the compact history shows what the rich text
    // view it replaced showed for the same writes: the same text, colours
    // and weights, line by line.
    void historyShowsWhatTheRichTextViewShowed()
    {
        ui::LogView view(nullptr);
        ui::RunView reference(nullptr);
        using Kind = TPressLine::Kind;
        const auto both = [&](auto write) {
            write(static_cast<TLogSink&>(view));
            write(static_cast<TLogSink&>(reference));
        };
        both([](TLogSink& log) { entrancemsg(log); });
        const std::u16string bow = u"Bow of Peril", staff = u"\u6756 \U0001F3F9";
        const struct {
            Kind kind;
            std::uint16_t level;
            const std::u16string* item;
        } presses[] = {
            {Kind::safe_success, 0, &bow},
            {Kind::safe_success, 2, &bow},
            {Kind::record, 3, &staff},
            {Kind::success, 8190, &staff},
            {Kind::failure, 8191, &bow},
            {Kind::congratulation, 65535, &bow},
            {Kind::congratulation_at_full_rate, 16, &staff},
        };
        for (const auto& p : presses)
            both([&](TLogSink& log) { log.append_press({p.kind, p.level}, *p.item); });
        // Free text without a line end, then a press that continues its line;
        // a name with a line end of its own.
        both([](TLogSink& log) { log.append_run({u"note: ", colors::white, true}); });
        both([&](TLogSink& log) { log.append_press({Kind::failure, 4}, bow); });
        const std::u16string broken = u"Two\r\nLines";
        both([&](TLogSink& log) { log.append_press({Kind::success, 5}, broken); });
        both([&](TLogSink& log) { log.append_press({Kind::success, 6}, bow); });

        QCOMPARE(view.plain_text(), reference.toPlainText());
        QCOMPARE(view.line_count(), reference.document()->blockCount());
        QTextBlock block = reference.document()->begin();
        for (qsizetype line = 0; line < view.line_count(); ++line, block = block.next()) {
            QStringList expected, got;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                expected.append(QStringLiteral("%1|%2|%3")
                                    .arg(it.fragment().text(), format.foreground().color().name(),
                                         format.fontWeight() >= QFont::Bold ? QStringLiteral("bold")
                                                                            : QString()));
            }
            for (const TLogRun& run : view.line_runs(line))
                got.append(QStringLiteral("%1|%2|%3")
                               .arg(QString::fromStdU16String(run.text),
                                    ui::qcolor(*run.color).name(),
                                    run.bold ? QStringLiteral("bold") : QString()));
            QCOMPARE(got, expected);
        }

        view.clear_log();
        QCOMPARE(view.line_count(), 1);
        QCOMPARE(view.plain_text(), QString());
        view.append_press({Kind::failure, 9000}, bow);
        QCOMPARE(view.line_text(0),
                 QStringLiteral(
                     "The enchantment has failed! Your +9000 Bow of Peril has been crystallized"));
    }

    void scrollingBackStopsFollowing_data()
    {
        QTest::addColumn<Way>("way");
        QTest::newRow("arrow keys") << Way::keys_up;
        QTest::newRow("Page Up") << Way::page_up;
        QTest::newRow("Ctrl+Home") << Way::ctrl_home;
        QTest::newRow("Home") << Way::home;
        QTest::newRow("wheel") << Way::wheel_up;
        QTest::newRow("scroll bar") << Way::scroll_bar;
    }
    // At the bottom the log follows every press; scrolled up it stays where
    // the user reads, and coming back to the bottom follows again.
    void scrollingBackStopsFollowing()
    {
        QFETCH(Way, way);
        fill(100);
        QCOMPARE(log()->line_count(), 101);
        QVERIFY(log()->following());
        QCOMPARE(vertical()->value(), vertical()->maximum());
        // The last line in view is the empty one the last line end opens.
        QCOMPARE(log()->first_visible_line() + log()->visible_lines(), log()->line_count());

        switch (way) {
        case Way::keys_up:
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(log(), Qt::Key_Up);
            break;
        case Way::page_up: QTest::keyClick(log(), Qt::Key_PageUp); break;
        case Way::ctrl_home: QTest::keyClick(log(), Qt::Key_Home, Qt::ControlModifier); break;
        case Way::home: QTest::keyClick(log(), Qt::Key_Home); break;
        case Way::wheel_up: wheel(2); break;
        case Way::scroll_bar: vertical()->triggerAction(QAbstractSlider::SliderPageStepSub); break;
        }
        const int reading = vertical()->value();
        QVERIFY(reading < vertical()->maximum());
        QVERIFY(!log()->following());
        const QString first = log()->line_text(reading);
        fill(20);
        QCOMPARE(vertical()->value(), reading);
        QCOMPARE(log()->line_text(log()->first_visible_line()), first);
        if (way == Way::ctrl_home || way == Way::home)
            QCOMPARE(first, line(0)); // the very first press

        // Back at the bottom, by a different way each time, it follows again.
        if (way == Way::wheel_up)
            for (int i = 0; i < 20; ++i) // a wheel moves a page at most per event
                wheel(-3);
        else if (way == Way::keys_up)
            QTest::keyClick(log(), Qt::Key_End, Qt::ControlModifier);
        else if (way == Way::scroll_bar)
            vertical()->triggerAction(QAbstractSlider::SliderToMaximum);
        else
            for (int i = 0; i < 20; ++i)
                QTest::keyClick(log(), Qt::Key_PageDown);
        QVERIFY(log()->following());
        fill(5);
        QCOMPARE(vertical()->value(), vertical()->maximum());
        QCOMPARE(log()->line_text(log()->line_count() - 2), line(124));

        // Clear while scrolled up: the next press is in view.
        QTest::keyClick(log(), Qt::Key_PageUp);
        click_clear();
        fill(1);
        QVERIFY(log()->following());
        QCOMPARE(log()->first_visible_line(), 0);
        QCOMPARE(log()->line_text(0), line(125));
    }

    void selectionByMouseAndKeys()
    {
        fill(30);
        QTest::keyClick(log(), Qt::Key_Home, Qt::ControlModifier);
        QWidget* viewport = log()->viewport();
        QClipboard* clipboard = QGuiApplication::clipboard();

        // Drag from "+1" on line 1 to just before "of" on line 3.
        QTest::mousePress(viewport, Qt::LeftButton, {}, at({1, 5}));
        QTest::mouseMove(viewport, at({2, 10}));
        QTest::mouseMove(viewport, at({3, 12}));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at({3, 12}));
        const QString dragged =
            line(1).mid(5) + QLatin1Char('\n') + line(2) + QLatin1Char('\n') + line(3).left(12);
        QCOMPARE(log()->selected_text(), dragged);
        QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard->text(), dragged);

        // Shift+keys go on from there.
        QTest::keyClick(log(), Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(log(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(log()->selected_text(), line(1).mid(5) + QLatin1Char('\n') + line(2) +
                                             QLatin1Char('\n') + line(3) + QLatin1Char('\n') +
                                             line(4));
        QTest::keyClick(log(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(log(), Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(
            log()->selected_text().endsWith(line(4).chopped(QStringLiteral("enchanted").size())));

        // A double click takes a word, a third click the whole line.
        const QPoint word = at({2, 9}); // in "Bow"
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, word);
        QCOMPARE(log()->selected_text(), QStringLiteral("Bow"));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, word);
        QCOMPARE(log()->selected_text(), line(2) + QLatin1Char('\n'));

        // A plain click leaves nothing selected; Ctrl+A and Ctrl+C take all.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at({5, 3}));
        QVERIFY(!log()->has_selection());
        QTest::keyClick(log(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
        QStringList lines;
        for (int n = 0; n < 30; ++n)
            lines.append(line(n));
        lines.append(QString());
        QCOMPARE(clipboard->text(), lines.join(QLatin1Char('\n')));
        QCOMPARE(form1().state().total_count, 30); // no key pressed Enchant
    }

    void selectionIsOfferedForMiddleClick_data()
    {
        QTest::addColumn<Selecting>("way");
        QTest::newRow("drag") << Selecting::drag;
        QTest::newRow("double click") << Selecting::double_click;
        QTest::newRow("triple click") << Selecting::triple_click;
        QTest::newRow("Shift+keys") << Selecting::shift_keys;
        QTest::newRow("Ctrl+A") << Selecting::select_all;
        QTest::newRow("menu's Select All") << Selecting::menu_select_all;
    }
    // However the user selects, the selection is what a middle click pastes
    // (on X11; kept by the view everywhere); Clear takes the offer back.
    void selectionIsOfferedForMiddleClick()
    {
        QFETCH(Selecting, way);
        fill(10);
        QTest::keyClick(log(), Qt::Key_Home, Qt::ControlModifier);
        QWidget* viewport = log()->viewport();
        switch (way) {
        case Selecting::drag:
            QTest::mousePress(viewport, Qt::LeftButton, {}, at({1, 5}));
            QTest::mouseMove(viewport, at({3, 12}));
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, at({3, 12}));
            break;
        case Selecting::double_click:
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at({2, 9}));
            break;
        case Selecting::triple_click:
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at({2, 9}));
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at({2, 9}));
            break;
        case Selecting::shift_keys:
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at({1, 0}));
            QTest::keyClick(log(), Qt::Key_Down, Qt::ShiftModifier);
            QTest::keyClick(log(), Qt::Key_End, Qt::ShiftModifier);
            break;
        case Selecting::select_all: QTest::keyClick(log(), Qt::Key_A, Qt::ControlModifier); break;
        case Selecting::menu_select_all: {
            const std::unique_ptr<QMenu> menu(log()->create_context_menu(nullptr));
            menu->findChild<QAction*>(QStringLiteral("select-all"))->trigger();
            break;
        }
        }
        QVERIFY(log()->has_selection());
        QVERIFY(log()->primary_selection().offering());
        QCOMPARE(log()->primary_selection().offered_text(), log()->selected_text());

        // Lines written later leave the offered text as it was.
        const QString offered = log()->primary_selection().offered_text();
        fill(3);
        QCOMPARE(log()->primary_selection().offered_text(), offered);
        click_clear();
        QVERIFY(!log()->primary_selection().offering());
    }

    // Clear in the middle of a drag or between a double and a third click
    // ends them: the next move or click selects nothing the user did not.
    void clearEndsADragAndAPendingThirdClick()
    {
        fill(20);
        QWidget* viewport = log()->viewport();
        const QPoint start = at({log()->first_visible_line() + 1, 5});
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        click_clear();
        fill(5);
        QTest::mouseMove(viewport, at({3, 12}));
        QVERIFY2(!log()->has_selection(), qPrintable(log()->selected_text()));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at({3, 12}));
        QVERIFY(!log()->has_selection());

        const QPoint word = at({2, 9});
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, word);
        QCOMPARE(log()->selected_text(), QStringLiteral("Bow"));
        click_clear();
        fill(5);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, word);
        QVERIFY2(!log()->has_selection(), qPrintable(log()->selected_text()));
    }

    void thirdClickTakesTheLine_data()
    {
        QTest::addColumn<ThirdClick>("click");
        QTest::addColumn<bool>("line");
        QTest::newRow("in time, in place") << ThirdClick::in_time << true;
        QTest::newRow("after the double-click interval") << ThirdClick::too_late << false;
        QTest::newRow("a drag distance away") << ThirdClick::too_far << false;
    }
    // Timed by the clicks' own timestamps, which QTest advances by the delay
    // it is given: no test waits, and no slow machine turns the third click
    // into a plain one.
    void thirdClickTakesTheLine()
    {
        QFETCH(ThirdClick, click);
        QFETCH(bool, line);
        fill(10);
        QWidget* viewport = log()->viewport();
        const Position word{log()->first_visible_line() + 2, 9};
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at(word));
        QCOMPARE(log()->selected_text(), QStringLiteral("Bow"));
        const int interval = QApplication::doubleClickInterval();
        const QPoint far(QApplication::startDragDistance(), 0);
        switch (click) {
        case ThirdClick::in_time: QTest::mouseClick(viewport, Qt::LeftButton, {}, at(word)); break;
        case ThirdClick::too_late:
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at(word), interval + 1);
            break;
        case ThirdClick::too_far:
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at(word) + far);
            break;
        }
        if (line)
            QCOMPARE(log()->selected_text(), log()->line_text(word.line) + QLatin1Char('\n'));
        else
            QVERIFY2(!log()->has_selection(), qPrintable(log()->selected_text()));
    }

    void scrollBarMapsEveryLine_data()
    {
        QTest::addColumn<qint64>("last_top");
        const qint64 int_max = std::numeric_limits<int>::max();
        QTest::newRow("none") << qint64{0};
        QTest::newRow("a page") << qint64{100};
        QTest::newRow("int's top") << int_max;
        QTest::newRow("one past int") << int_max + 1;
        QTest::newRow("2^40 and some") << (qint64{1} << 40) + 3;
        QTest::newRow("2^62") << (qint64{1} << 62);
    }
    // The top line is 64-bit, the scroll bar an int: both ends map exactly,
    // every bar value maps to a line and back, and lines go down the bar in
    // order.
    void scrollBarMapsEveryLine()
    {
        QFETCH(qint64, last_top);
        const ui::ScrollBarMap map(last_top);
        const int maximum = map.maximum();
        QVERIFY(maximum >= 0);
        QCOMPARE(map.exact(), last_top <= std::numeric_limits<int>::max());
        if (map.exact())
            QCOMPARE(qint64{maximum}, last_top);
        QCOMPARE(map.value_of(0), 0);
        QCOMPARE(map.top_of(0), qint64{0});
        QCOMPARE(map.value_of(last_top), maximum);
        QCOMPARE(map.top_of(maximum), last_top);
        QCOMPARE(map.value_of(last_top + 1), maximum);
        QCOMPARE(map.value_of(-1), 0);
        // A page of 40 rows is 40 steps while steps are lines, fewer but at
        // least one past that.
        const int page = map.steps_for(40);
        QVERIFY(map.exact() ? page == 40 : page >= 1 && page < 40);
        qint64 before = -1;
        for (const int value : {1, maximum / 3, maximum / 2, maximum - 1, maximum}) {
            if (value < 1 || value > maximum)
                continue;
            const qint64 top = map.top_of(value);
            QCOMPARE(map.value_of(top), value);
            QVERIFY(top > before && top <= last_top);
            before = top;
        }
    }

    void contextMenuEntries()
    {
        fill(3);
        auto* own = new QAction(QStringLiteral("Look closer"), log());
        log()->addAction(own);
        const std::unique_ptr<QMenu> menu(log()->create_context_menu(nullptr));
        const QList<QAction*> entries = menu->actions();
        const auto words = [](const QAction* action) {
            return action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        };
        QCOMPARE(words(entries[0]), QStringLiteral("Copy"));
        QVERIFY(entries[0]->text().endsWith(
            QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText)));
        QCOMPARE(words(entries[1]), QStringLiteral("Select All"));
        QVERIFY(entries[2]->isSeparator());
        QCOMPARE(entries.mid(3), log()->actions()); // the window's, then this one
        QCOMPARE(entries.last(), own);

        QVERIFY(!entries[0]->isEnabled()); // nothing selected yet
        entries[1]->trigger();
        QCOMPARE(log()->selected_text(), log()->plain_text());
        const std::unique_ptr<QMenu> again(log()->create_context_menu(nullptr));
        QVERIFY(again->actions()[0]->isEnabled());
        again->actions()[0]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), log()->plain_text());

        // A right click opens it without waiting for it to close.
        const QPoint point(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point,
                                log()->viewport()->mapToGlobal(point));
        QApplication::sendEvent(log()->viewport(), &event);
        QMenu* shown = nullptr;
        QTRY_VERIFY((shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QCOMPARE(shown->actions().size(), entries.size());
        shown->close();

        // Without actions of its own the menu ends after Select All.
        for (QAction* action : log()->actions())
            log()->removeAction(action);
        const std::unique_ptr<QMenu> plain(log()->create_context_menu(nullptr));
        QCOMPARE(plain->actions().size(), 2);
    }

    // A screen reader gets the lines in view, with their colours and weights
    // in Qt's own attribute format.
    void accessibleTextAndAttributes()
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(log());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QVERIFY(iface->state().readOnly);
        QVERIFY(iface->state().multiLine);
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text);

        // The opening text: bold, aqua then white.
        int start = -1, end = -1;
        QVERIFY(text->text(0, text->characterCount())
                    .startsWith(QStringLiteral("Welcome to Korvex " KORVEX_VERSION_SHORT "\n\nThis program")));
        QString attributes = text->attributes(3, &start, &end);
        QVERIFY2(attributes.contains(QStringLiteral("font-weight:bold;")), qPrintable(attributes));
        QVERIFY2(attributes.contains(QStringLiteral("color:rgb(0,255,255);")),
                 qPrintable(attributes));
        QCOMPARE(std::pair(start, end), std::pair(0, 21));

        // Presses: a record line is gray, then an aqua tag, both regular.
        random.script({0});
        form1().state().enchant_level = 3;
        QTest::keyClick(log(), Qt::Key_Space);
        const QString record =
            QStringLiteral("Your +3 Bow of Peril has been successfully enchanted • Record");
        QCOMPARE(text->text(0, text->characterCount()), record + QLatin1Char('\n'));
        QCOMPARE(iface->text(QAccessible::Value), record + QLatin1Char('\n'));
        const int tag = static_cast<int>(record.indexOf(QStringLiteral("•")));
        struct {
            int offset;
            const char* color;
            int start, end;
        } const cases[] = {
            {0, "rgb(128,128,128)", 0, tag},
            {tag - 1, "rgb(128,128,128)", 0, tag},
            {tag, "rgb(0,255,255)", tag, static_cast<int>(record.size())},
            {static_cast<int>(record.size()) - 1, "rgb(0,255,255)", tag,
             static_cast<int>(record.size())},
        };
        for (const auto& c : cases) {
            attributes = text->attributes(c.offset, &start, &end);
            QVERIFY2(attributes.contains(QStringLiteral("font-weight:normal;")),
                     qPrintable(attributes));
            QVERIFY2(attributes.contains(QStringLiteral("color:%1;").arg(QLatin1String(c.color))),
                     qPrintable(attributes));
            QCOMPARE(std::pair(start, end), std::pair(c.start, c.end));
        }
        QVERIFY(attributes.startsWith(
            QStringLiteral("font-family:\"%1\";font-size:8pt;").arg(log()->font().family())));

        // Selection both ways: the reader's selection is the view's.
        text->setSelection(0, 5, 7);
        QCOMPARE(log()->selected_text(), QStringLiteral("+3"));
        QTest::mouseDClick(log()->viewport(), Qt::LeftButton, {}, at({0, 10}));
        text->selection(0, &start, &end);
        QCOMPARE(text->text(start, end), QStringLiteral("Bow"));

        // The text follows the view as it scrolls through a long history.
        fill(200);
        QTest::keyClick(log(), Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(text->text(0, text->characterCount())
                    .startsWith(record + QLatin1Char('\n') + line(4) + QLatin1Char('\n')));
        const QStringList shown = text->text(0, text->characterCount()).split(QLatin1Char('\n'));
        QCOMPARE(shown.size(), log()->visible_lines());
        const QRect first = text->characterRect(0);
        QCOMPARE(text->offsetAtPoint(first.topLeft() + QPoint(1, first.height() / 2)), 0);
    }

    // What is on screen after presses, scrolling and selecting is what a
    // fresh paint of the view gives.
    void screenMatchesAFreshRender()
    {
        fill(40);
        for (int i = 0; i < 5; ++i) { // presses that each get painted
            fill(1);
            QCoreApplication::processEvents();
        }
        QVERIFY(tests::shown_as_rendered(*log()->viewport()));

        QTest::keyClick(log(), Qt::Key_PageUp);
        QCoreApplication::processEvents();
        QTest::keyClick(log(), Qt::Key_Up);
        QCoreApplication::processEvents();
        wheel(1);
        QCoreApplication::processEvents();
        QTest::mouseDClick(log()->viewport(), Qt::LeftButton, {},
                           at({log()->first_visible_line() + 2, 9}));
        fill(7);
        QCoreApplication::processEvents();
        log()->horizontalScrollBar()->setValue(15);
        QCoreApplication::processEvents();
        QVERIFY(tests::shown_as_rendered(*log()->viewport()));
        const QImage screen = log()->viewport()->grab().toImage();

        // Not an empty picture: the selected word and the text are in it.
        const QColor background(36, 36, 36);
        const QColor highlight = log()->palette().color(QPalette::Highlight);
        bool selected = false, text = false;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QColor pixel = screen.pixelColor(x, y);
                selected = selected || pixel == highlight;
                text = text || (pixel != background && pixel != highlight);
            }
        QVERIFY(selected);
        QVERIFY(text);
    }
};

} // namespace

QTEST_MAIN(LogViewFlows)
#include "log_view_test.moc"
