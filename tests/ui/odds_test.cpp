// The odds window through the real widgets: opened by its shortcut and from
// the log's context menu, its figures for stored settings, the number of
// presses typed, and the luck of the climb as Enchant is pressed.

#include "support/layout.h"
#include "support/shell_flow.h"
#include "ui/Shell.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QAbstractScrollArea>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

namespace {

using namespace korvex;

using tests::control;

class Odds : public QObject, tests::ShellFlow {
    Q_OBJECT

    QAbstractScrollArea* log() { return control<QAbstractScrollArea>(form1(), "RichEdit1"); }
    void press() { QTest::keyClick(log(), Qt::Key_Space); }
    QString text(const char* label) { return control<QLabel>(*shell->odds_window(), label)->text(); }

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    void cleanup() { shell.reset(); }

    void opensByShortcutAndContextMenus()
    {
        QVERIFY(!shell->odds_window()); // built only when first asked for
        open_odds();
        ui::OddsWindow& window = *shell->odds_window();
        QCOMPARE(window.objectName(), QStringLiteral("oddsWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvex • Odds"));
        QVERIFY(window.windowFlags().testFlag(Qt::Tool));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        click(window, "Btn_Close");
        QVERIFY(!window.isVisible());
        open_odds();
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QTest::keyClick(control<QLineEdit>(window, "withinPresses"), Qt::Key_Escape);
        QVERIFY(!window.isVisible());

        // The log's menu: the standard entries, a separator, then Odds.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                                log()->viewport()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(log()->viewport(), &event);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        QStringList entries;
        for (QAction* action : menu->actions())
            if (action->isVisible())
                entries << (action->isSeparator() ? QStringLiteral("-")
                                                  : action->text().remove(QLatin1Char('&')));
        // The standard part, as the view makes it: Copy, Select All; then
        // the window's Find, Save Log and Export Climbs before Odds.
        QCOMPARE(entries.size(), 7);
        QVERIFY(entries[0].startsWith(QStringLiteral("Copy")));
        QVERIFY(entries[1].startsWith(QStringLiteral("Select All")));
        QCOMPARE(entries[2], QStringLiteral("-"));
        QVERIFY(entries[3].startsWith(QStringLiteral("Find")));
        QVERIFY(entries[4].startsWith(QStringLiteral("Save Log")));
        QVERIFY(entries[5].startsWith(QStringLiteral("Export Climbs")));
        QAction* odds = menu->actions().last();
        QCOMPARE(odds->text(), QStringLiteral("Odds…"));
        QCOMPARE(odds->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QVERIFY(odds->isShortcutVisibleInContextMenu());
        odds->trigger();
        menu->close();
        QTRY_VERIFY(window.isVisible());

        // The progress bar offers the same action in its own menu.
        auto* bar = control<QProgressBar>(form1(), "ProgressBar1");
        QCOMPARE(bar->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(bar->actions().contains(odds));

        // Every figure and control has a name for screen readers.
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QLineEdit*>(widget))
                QVERIFY2(!widget->accessibleName().isEmpty() ||
                             !qobject_cast<QLabel*>(widget)->text().isEmpty(),
                         qPrintable(widget->objectName()));
        QVERIFY(!control<QWidget>(window, "chart")->accessibleName().isEmpty());
    }

    // R 67, S 3, M 8: mean 41.6, median 30, 90th 89, 99th 173, and a 34.34 %
    // chance within 20 presses.
    void figuresForStoredSettings()
    {
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        QCOMPARE(text("expectedPresses"), QStringLiteral("41.6"));
        QCOMPARE(control<QLabel>(*shell->odds_window(), "expectedPresses")->accessibleName(),
                 QStringLiteral("Expected presses: 41.6"));
        QCOMPARE(text("median"), QStringLiteral("30"));
        QCOMPARE(text("percentile90"), QStringLiteral("89"));
        QCOMPARE(text("percentile99"), QStringLiteral("173"));
        type(control<QLineEdit>(*shell->odds_window(), "withinPresses"), QStringLiteral("20"));
        QCOMPARE(text("withinChance"), QStringLiteral("34.34 %"));

        // A change stored while the window is open shows at once.
        store_settings(QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("8"));
        QCOMPARE(text("expectedPresses"), QStringLiteral("never"));
        QCOMPARE(text("withinChance"), QStringLiteral("0 %"));
        store_settings(QStringLiteral("90"), QStringLiteral("0"), QStringLiteral("65535"));
        QVERIFY(text("expectedPresses").startsWith(QStringLiteral("≈ ")));
        QVERIFY(text("expectedPresses").endsWith(QStringLiteral(" × 10^2999")));

        // The longest figures still fit their labels, and every control its
        // frame.
        tests::check_layout(*shell->odds_window());
    }

    void luckFollowsThePresses()
    {
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        QCOMPARE(text("thisClimb"), QStringLiteral("starts at +0"));
        press();
        QCOMPARE(text("thisClimb"), QStringLiteral("1 press so far"));
        QCOMPARE(text("longerChance"), QStringLiteral("100 %"));
        QCOMPARE(text("lastClimb"), QStringLiteral("none since the last Reset"));

        // Two more safe presses, five risky successes: the maximum in 8.
        random.script({0, 0, 0, 0, 0});
        for (int i = 0; i < 7; ++i)
            press();
        QCOMPARE(text("thisClimb"), QStringLiteral("starts at +0"));
        // P(T > 8) = 1 - 0.67^5
        QCOMPARE(text("lastClimb"), QStringLiteral("8 presses,\nluckier than 86.50 % of climbs"));

        press(); // at the maximum: back to +0, part of no climb
        QCOMPARE(text("thisClimb"), QStringLiteral("starts at +0"));
        press();
        QCOMPARE(text("thisClimb"), QStringLiteral("1 press so far"));

        click(form1(), "Btn_Status");
        click(shell->form2(), "SpeedButton1"); // Reset
        QCOMPARE(text("lastClimb"), QStringLiteral("none since the last Reset"));
        QCOMPARE(text("thisClimb"), QStringLiteral("1 press so far"));
    }
};

} // namespace

QTEST_MAIN(Odds)
#include "odds_test.moc"
