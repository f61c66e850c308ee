// The odds window through the real widgets: opened by its shortcut and from
// the log's context menu, its figures for stored settings, the number of
// presses typed, the luck of the climb as Enchant is pressed, and the
// planner: target, start, price, budget and setup B typed by keys, read
// against figures worked out apart from the program, and B stored as the
// settings; the window within its screen at any size, its fields kept
// within their maximum.

#include "engine/press/settings_editor.h"
#include "support/layout.h"
#include "support/shell_flow.h"
#include "ui/PlanWorker.h"
#include "ui/Shell.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>
#include <QtTest>

#include <QAccessible>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <cctype>
#include <cmath>

namespace {

using namespace korvex;

using tests::control;

class Odds : public QObject, tests::ShellFlow {
    Q_OBJECT

    QAbstractScrollArea* log() { return control<QAbstractScrollArea>(form1(), "RichEdit1"); }
    void press() { QTest::keyClick(log(), Qt::Key_Space); }
    QString text(const char* label)
    {
        return control<QLabel>(*shell->odds_window(), label)->text();
    }
    ui::OddsWindow& odds_window() { return *shell->odds_window(); }
    // Keys reach the window's shortcuts once Qt counts it as active.
    void activate_odds()
    {
        odds_window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&odds_window()));
        QTRY_COMPARE(QApplication::activeWindow(), &odds_window());
    }

    // Alt+letter moves to the field its caption names; the text is typed
    // over what it holds.
    void type_by_key(Qt::Key key, const char* field, const QString& text)
    {
        QTest::keyClick(&odds_window(), key, Qt::AltModifier);
        auto* edit = control<QLineEdit>(odds_window(), field);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    void cleanup() { shell.reset(); }

    // The window's worker: only the newest request is answered, and an
    // answer that reuses the odds of the one before (a press moves only A's
    // start) reads the same as one worked out afresh.
    void workerAnswersTheNewestRequest()
    {
        std::atomic<int> delivered = 0;
        ui::PlanWorker worker([&] { ++delivered; });
        auto request = [](int a_start, int b_rate) {
            ui::PlanRequest out;
            out.a = {{67, 3, 16}, 16, static_cast<std::uint16_t>(a_start)};
            out.b = {{static_cast<std::uint8_t>(b_rate), 3, 16}, 16, 0};
            out.price_a = out.price_b = 2;
            out.within = 40;
            out.budget = 90;
            out.chances = {0.5, 0.9, 0.99, 0.999};
            out.chart_points = 161;
            return out;
        };
        auto same_figures = [](const ui::PlanAnswer& got, const ui::PlanAnswer& fresh) {
            QCOMPARE(got.a->expected_presses(), fresh.a->expected_presses());
            QCOMPARE(got.b->expected_presses(), fresh.b->expected_presses());
            QCOMPARE(got.a_presses, fresh.a_presses);
            QCOMPARE(got.b_presses, fresh.b_presses);
            QCOMPARE(got.a_within, fresh.a_within);
            QCOMPARE(got.b_within, fresh.b_within);
            QCOMPARE(got.a_budget, fresh.a_budget);
            QCOMPARE(got.b_budget, fresh.b_budget);
            QCOMPARE(got.race.a_first, fresh.race.a_first);
            QCOMPARE(got.race.same, fresh.race.same);
            QCOMPARE(got.a_samples.chance, fresh.a_samples.chance);
            QCOMPARE(got.b_samples.chance, fresh.b_samples.chance);
        };
        constexpr std::chrono::minutes long_wait(1);

        const std::uint64_t first = worker.ask(request(0, 60)).first;
        const std::uint64_t second = worker.ask(request(2, 50)).first;
        std::optional<ui::PlanAnswer> answer = worker.take(second, long_wait);
        QVERIFY(answer);
        QCOMPARE(answer->request, request(2, 50));
        same_figures(*answer, ui::PlanWorker::work_out(request(2, 50), nullptr));
        QVERIFY(!worker.take(second, std::chrono::milliseconds(0))); // taken once
        (void)first;

        const std::shared_ptr<const TSetupOdds> b = answer->b;
        const std::uint64_t third = worker.ask(request(5, 50)).first;
        answer = worker.take(third, long_wait);
        QVERIFY(answer);
        QCOMPARE(answer->b, b);
        same_figures(*answer, ui::PlanWorker::work_out(request(5, 50), nullptr));
        QTRY_VERIFY(delivered >= 1);

        // Held while it hands over an answer, the worker takes no request:
        // of two asked meanwhile only the newer is worked out, and every
        // answer it delivers is recorded to show that.
        struct Held {
            std::mutex mutex;
            std::condition_variable changed;
            bool holding = true;
            ui::PlanWorker* worker = nullptr;
            std::vector<ui::PlanAnswer> answers;
        } held;
        auto held_worker = std::make_unique<ui::PlanWorker>([&held] {
            std::unique_lock lock(held.mutex);
            if (!held.worker)
                return;
            if (std::optional<ui::PlanAnswer> got = held.worker->take_latest())
                held.answers.push_back(std::move(*got));
            held.changed.notify_all();
            held.changed.wait(lock, [&] { return !held.holding; });
        });
        {
            const std::lock_guard lock(held.mutex);
            held.worker = held_worker.get();
        }
        auto answered = [&](std::size_t count) {
            std::unique_lock lock(held.mutex);
            return held.changed.wait_for(lock, long_wait,
                                         [&] { return held.answers.size() >= count; });
        };
        const std::uint64_t before_hold = held_worker->ask(request(0, 60)).first;
        QVERIFY(answered(1));
        held_worker->ask(request(1, 60)); // overtaken before it could start
        const std::uint64_t newest = held_worker->ask(request(3, 40)).first;
        {
            const std::lock_guard lock(held.mutex);
            held.holding = false;
        }
        held.changed.notify_all();
        QVERIFY(answered(2));
        {
            const std::lock_guard lock(held.mutex);
            held.worker = nullptr; // nothing more is taken while it stops
        }
        held_worker.reset();
        QCOMPARE(held.answers.size(), std::size_t{2});
        QCOMPARE(held.answers[0].id, before_hold);
        QCOMPARE(held.answers[1].id, newest);
        QCOMPARE(held.answers[1].request, request(3, 40));
    }

    // The worker's kept thread: a job beside the caller's, one asked from
    // within a job (run in place: the thread is taken), and a failure on
    // either side reaching the caller once both have ended.
    void sideThreadRunsJobsBesideTheCaller()
    {
        ui::SideThread side;
        std::atomic<int> ran = 0;
        std::thread::id side_id;
        side.side_by_side([&] { side_id = std::this_thread::get_id(), ++ran; },
                          [&] {
                              side.side_by_side([&] { ++ran; }, [&] { ++ran; });
                              ++ran;
                          });
        QCOMPARE(ran.load(), 4);
        QVERIFY(side_id != std::this_thread::get_id());

        bool other_ended = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 side.side_by_side([] { throw std::runtime_error("side"); },
                                                   [&] { other_ended = true; }));
        QVERIFY(other_ended);
        other_ended = false;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 side.side_by_side([&] { other_ended = true; },
                                                   [] { throw std::runtime_error("main"); }));
        QVERIFY(other_ended);
        side.side_by_side([&] { ++ran; }, [&] { ++ran; }); // still serves
        QCOMPARE(ran.load(), 6);
    }

    void opensByShortcutAndContextMenus()
    {
        QVERIFY(!shell->odds_window()); // built only when first asked for
        open_odds();
        ui::OddsWindow& window = *shell->odds_window();
        QCOMPARE(window.objectName(), QStringLiteral("oddsWindow"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvex • Odds"));
        QVERIFY(window.windowFlags().testFlag(Qt::Tool));
        click(window, "Btn_Close");
        QVERIFY(!window.isVisible());
        open_odds();
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QTest::keyClick(control<QLineEdit>(window, "withinPresses"), Qt::Key_Escape);
        QVERIFY(!window.isVisible());

        // The log's menu: the standard entries, a separator, then the window's own, Odds last.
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
        // the window's Find, Save Log, Export Climbs, Rules and Records
        // before Odds.
        QCOMPARE(entries.size(), 9);
        QVERIFY(entries[0].startsWith(QStringLiteral("Copy")));
        QVERIFY(entries[1].startsWith(QStringLiteral("Select All")));
        QCOMPARE(entries[2], QStringLiteral("-"));
        QVERIFY(entries[3].startsWith(QStringLiteral("Find")));
        QVERIFY(entries[4].startsWith(QStringLiteral("Save Log")));
        QVERIFY(entries[5].startsWith(QStringLiteral("Export Climbs")));
        QVERIFY(entries[6].startsWith(QStringLiteral("Rules")));
        QVERIFY(entries[7].startsWith(QStringLiteral("Records")));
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

        // Every figure and control has a name for screen readers, the chart
        // too, whether or not its curves have come.
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            const auto* label = qobject_cast<QLabel*>(widget);
            if (label || qobject_cast<QLineEdit*>(widget))
                QVERIFY2(!widget->accessibleName().isEmpty() || (label && !label->text().isEmpty()),
                         qPrintable(widget->objectName()));
        }
        for (const QGroupBox* group : window.findChildren<QGroupBox*>())
            QVERIFY2(!group->title().isEmpty(), qPrintable(group->objectName()));
        QCOMPARE(control<QWidget>(window, "chart")->accessibleName(),
                 QStringLiteral("Chance to reach +16 within K presses"));
        // A screen reader meets the chart as a chart, by that name.
        QAccessibleInterface* chart =
            QAccessible::queryAccessibleInterface(control<QWidget>(window, "chart"));
        QVERIFY(chart);
        QCOMPARE(chart->role(), QAccessible::Chart);
        QCOMPARE(chart->text(QAccessible::Name),
                 QStringLiteral("Chance to reach +16 within K presses"));
        // Every button's tooltip names its key.
        QCOMPARE(control<QToolButton>(window, "storeB")->toolTip(),
                 QStringLiteral("Store B as settings (Ctrl+Enter)"));
        // A screen reader hears the key after the description, as the tooltip has it.
        QVERIFY(control<QToolButton>(window, "storeB")
                    ->accessibleDescription()
                    .endsWith(QStringLiteral("back to zero (Ctrl+Enter)")));
        QCOMPARE(control<QToolButton>(window, "Btn_Close")->toolTip(),
                 QStringLiteral("Close (Esc)"));
    }

    // The window opens within the screen it is on, its buttons in view
    // however small that is; it can be resized, and the chart takes the
    // room it is given.
    void fitsItsScreen()
    {
        open_odds();
        ui::OddsWindow& window = odds_window();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect available = window.screen()->availableGeometry();
        QVERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
        for (const char* name : {"Btn_Close", "exportClimbs", "autoRun"}) {
            auto* button = control<QToolButton>(window, name);
            QVERIFY2(button->isVisible(), name);
            QVERIFY2(window.rect().contains(QRect(button->mapTo(&window, QPoint()), button->size())),
                     name);
        }
        QVERIFY(window.minimumSize() != window.maximumSize());

        QWidget* chart = control<QWidget>(window, "chart");
        window.resize(1100, 900);
        const QSize grown = chart->size();
        QVERIFY2(grown.width() > 342 + 100 && grown.height() > 150 + 100,
                 qPrintable(QStringLiteral("%1x%2").arg(grown.width()).arg(grown.height())));
        window.resize(1100, 1100);
        QVERIFY(chart->height() > grown.height() + 150);
        tests::check_layout(window);
    }

    // A target above the maximum becomes the maximum as it is typed, in A
    // and in B, as the settings window clamps its fields; B's rate and
    // safe level stay within what they can be.
    void fieldsClampWhileTyped_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("A's target") << int(Qt::Key_T) << QByteArray("targetLevel") << "20" << "8";
        QTest::newRow("B's target") << int(Qt::Key_O) << QByteArray("bTarget") << "20" << "8";
        QTest::newRow("B's rate") << int(Qt::Key_R) << QByteArray("bRate") << "150" << "100";
        QTest::newRow("B's safe level")
            << int(Qt::Key_S) << QByteArray("bSafe") << "70000" << "65535";
        QTest::newRow("a target within") << int(Qt::Key_T) << QByteArray("targetLevel") << "7"
                                         << "7";
    }
    void fieldsClampWhileTyped()
    {
        QFETCH(int, key);
        QFETCH(QByteArray, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        activate_odds();
        type_by_key(Qt::Key(key), field.constData(), typed);
        QCOMPARE(control<QLineEdit>(odds_window(), field.constData())->text(), kept);
        if (field == "targetLevel")
            QTRY_COMPARE(control<QGroupBox>(odds_window(), "oddsGroup")->title(),
                         QStringLiteral("Odds to +%1 from +0").arg(kept));
        if (field == "bTarget")
            QTRY_COMPARE(control<QGroupBox>(odds_window(), "bOddsGroup")->title(),
                         QStringLiteral("B: odds to +%1 from +0").arg(kept));
    }

    // While presses come faster than the figures are worked out (a plan of
    // thousands of risky levels), the title of A's figures says the start
    // the field says, press after press.
    void startAndTitleAgreeDuringPresses()
    {
        store_settings(QStringLiteral("50"), QStringLiteral("60000"), QStringLiteral("65535"));
        open_odds();
        auto* start = control<QLineEdit>(odds_window(), "startLevel");
        auto* group = control<QGroupBox>(odds_window(), "oddsGroup");
        for (int i = 1; i <= 6; ++i) {
            press();
            QCoreApplication::processEvents(); // the request the press makes
            QCOMPARE(start->text(), QString::number(i));
            QCOMPARE(group->title(), QStringLiteral("Odds to +65535 from +%1").arg(i));
        }
    }

    // R 67, S 3, M 8: mean 41.6, median 30, 90th 89, 99th 173, and a 34.34 %
    // chance within 20 presses.
    void figuresForStoredSettings()
    {
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        QTRY_COMPARE(text("expectedPresses"), QStringLiteral("41.6"));
        QCOMPARE(control<QLabel>(*shell->odds_window(), "expectedPresses")->accessibleName(),
                 QStringLiteral("Expected presses: 41.6"));
        QTRY_COMPARE(text("median"), QStringLiteral("30"));
        QTRY_COMPARE(text("percentile90"), QStringLiteral("89"));
        QTRY_COMPARE(text("percentile99"), QStringLiteral("173"));
        type(control<QLineEdit>(*shell->odds_window(), "withinPresses"), QStringLiteral("20"));
        QTRY_COMPARE(text("withinChance"), QStringLiteral("34.34 %"));

        // A change stored while the window is open shows at once.
        store_settings(QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("8"));
        QTRY_COMPARE(text("expectedPresses"), QStringLiteral("never"));
        QTRY_COMPARE(text("withinChance"), QStringLiteral("0 %"));
        store_settings(QStringLiteral("90"), QStringLiteral("0"), QStringLiteral("65535"));
        QTRY_VERIFY(text("expectedPresses").startsWith(QStringLiteral("≈ ")));
        QVERIFY(text("expectedPresses").endsWith(QStringLiteral(" × 10^2999")));

        // The longest figures still fit their labels, and every control its
        // frame.
        tests::check_layout(*shell->odds_window());
    }

    // Presses past what 32 bits hold: R 50, S 0, M 40 takes 2^41 - 2
    // presses on average, and so many presses in a row are an exponential
    // wait to far more digits than shown: 1 - e^(-10^12 / (2^41 - 2)).
    void withinTrillionsOfPresses()
    {
        store_settings(QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("40"));
        open_odds();
        type(control<QLineEdit>(*shell->odds_window(), "withinPresses"),
             QStringLiteral("1000000000000"));
        QTRY_COMPARE(text("withinChance"), QStringLiteral("36.54 %"));
        QCOMPARE(control<QLabel>(*shell->odds_window(), "bWithinCaption")->text(),
                 QStringLiteral("Within 1000000000000 presses:"));
        tests::check_layout(*shell->odds_window());
    }

    // Two setups that can never finish have no first and no tie: the race
    // says so, for the same target and for two.
    void neitherSetupReachesItsTarget()
    {
        store_settings(QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("16"));
        open_odds();
        auto* race = control<QLabel>(*shell->odds_window(), "race");
        QTRY_COMPARE(race->text(), QStringLiteral("Neither A nor B can reach +16"));
        QCOMPARE(race->accessibleName(), race->text());
        type(control<QLineEdit>(*shell->odds_window(), "bTarget"), QStringLiteral("12"));
        QTRY_COMPARE(race->text(),
                     QStringLiteral("Neither A (to +16) nor B (to +12) can get there"));
        tests::check_layout(*shell->odds_window());
    }

    void luckFollowsThePresses()
    {
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        QTRY_COMPARE(text("thisClimb"), QStringLiteral("starts at +0"));
        press();
        QTRY_COMPARE(text("thisClimb"), QStringLiteral("1 press so far"));
        QTRY_COMPARE(text("longerChance"), QStringLiteral("100 %"));
        QTRY_COMPARE(text("lastClimb"), QStringLiteral("none since the last Reset"));

        // Two more safe presses, five risky successes: the maximum in 8.
        random.script({0, 0, 0, 0, 0});
        for (int i = 0; i < 7; ++i)
            press();
        // At the maximum: the next press sends the item back to +0.
        QTRY_COMPARE(text("thisClimb"), QStringLiteral("starts after the next press"));
        // P(T > 8) = 1 - 0.67^5
        QTRY_COMPARE(text("lastClimb"),
                     QStringLiteral("8 presses,\nluckier than 86.50 % of climbs"));

        press(); // at the maximum: back to +0, part of no climb
        QTRY_COMPARE(text("thisClimb"), QStringLiteral("starts at +0"));
        press();
        QTRY_COMPARE(text("thisClimb"), QStringLiteral("1 press so far"));

        click(form1(), "Btn_Status");
        click(shell->form2(), "SpeedButton1"); // Reset
        QTRY_COMPARE(text("lastClimb"), QStringLiteral("none since the last Reset"));
        QTRY_COMPARE(text("thisClimb"), QStringLiteral("1 press so far"));

        // Stored settings drop the climb; the item stays at +1, where no
        // climb is counted until it is back at +0.
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        QTRY_COMPARE(text("thisClimb"), QStringLiteral("none yet: the item is at +1"));
    }

    // R 67, S 3, M 8 stored; A to +6 from +2 at 2.5 gold a press with a
    // budget of 100, B at 50 %, safe 2, to +7, 3 a press.
    void plannerByKeys()
    {
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        ui::OddsWindow& window = odds_window();
        activate_odds();

        type_by_key(Qt::Key_T, "targetLevel", QStringLiteral("6"));
        type_by_key(Qt::Key_M, "startLevel", QStringLiteral("2"));
        QVERIFY(!control<QCheckBox>(window, "startFollows")->isChecked());
        type_by_key(Qt::Key_P, "price", QStringLiteral("2.5"));
        type_by_key(Qt::Key_U, "currency", QStringLiteral("gold"));
        type_by_key(Qt::Key_B, "budget", QStringLiteral("100"));
        type_by_key(Qt::Key_W, "withinPresses", QStringLiteral("20"));
        type_by_key(Qt::Key_R, "bRate", QStringLiteral("50"));
        type_by_key(Qt::Key_S, "bSafe", QStringLiteral("2"));
        type_by_key(Qt::Key_O, "bTarget", QStringLiteral("7"));
        type_by_key(Qt::Key_I, "bPrice", QStringLiteral("3"));

        // Worked out apart from the program: the means and crystallizations
        // by first-step analysis in exact fractions, the percentiles and
        // chances press by press (a chain over the item's level), the race
        // from both distributions: A 15.0197 presses, 2.32 crystallizations;
        // B 124 and 31; A first 90.99 %, B 8.45 %, the same press 0.56 %.
        struct Row {
            const char* figure;
            const char* a;
            const char* b;
        };
        const Row rows[] = {
            {"expectedPresses", "15 presses · cost 37.5 gold", "124 presses · cost 372 gold"},
            {"expectedCrystallizations", "2.3", "31"},
            {"median", "10 presses · cost 25 gold", "87 presses · cost 261 gold"},
            {"percentile90", "32 presses · cost 80 gold", "282 presses · cost 846 gold"},
            {"percentile99", "63 presses · cost 157.5 gold", "560 presses · cost 1680 gold"},
            {"withinChance", "75.92 %", "13.50 %"},
            {"budgetChance", "94.61 % (40 presses)", "22.32 % (33 presses)"},
        };
        for (const Row& row : rows) {
            const QByteArray b_name = QByteArray("b") + char(std::toupper(row.figure[0])) +
                                      (row.figure + 1);
            QTRY_COMPARE(text(row.figure), QString::fromUtf8(row.a));
            QTRY_COMPARE(text(b_name.constData()), QString::fromUtf8(row.b));
        }
        QTRY_COMPARE(control<QGroupBox>(window, "oddsGroup")->title(),
                     QStringLiteral("Odds to +6 from +2"));
        QTRY_COMPARE(control<QGroupBox>(window, "bOddsGroup")->title(),
                     QStringLiteral("B: odds to +7 from +2"));
        QTRY_COMPARE(control<QLabel>(window, "race")->accessibleName(),
                     QStringLiteral("A (to +6) gets there first in 90.99 % of cases, B (to +7) in "
                                    "8.45 %, the same press 0.56 %"));
        const TClimbPlan a{{67, 3, 8}, 6, 2};
        const TClimbPlan b{{50, 2, 8}, 7, 2};
        auto qt = [](const std::u16string& text) { return QString::fromStdU16String(text); };

        // The chart by keys: Tab reaches it from B's price past B's rules,
        // the arrows pick a K, and the window and a screen reader read both
        // chances there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>(window, "bRules"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* chart = control<QWidget>(window, "chart");
        QTRY_COMPARE(QApplication::focusWidget(), chart);
        QTest::keyClick(chart, Qt::Key_Home);
        QTest::keyClick(chart, Qt::Key_Right);
        QTest::keyClick(chart, Qt::Key_Right);
        const QString reading = text("chartReadout");
        QCOMPARE(chart->accessibleDescription(), reading);
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^within (\\d+) presses?: A (.+) · B (.+)$"))
                .match(reading);
        QVERIFY2(match.hasMatch(), qPrintable(reading));
        const double k = match.captured(1).toDouble();
        QVERIFY(k > 0);
        QCOMPARE(match.captured(2), qt(format_percent(chance_within(a, k))));
        QCOMPARE(match.captured(3), qt(format_percent(chance_within(b, k))));
        QTest::keyClick(chart, Qt::Key_End);
        QVERIFY(text("chartReadout") != reading);

        // The mouse reads the same way.
        QTest::mouseMove(chart, QPoint(chart->width() / 3, chart->height() / 2));
        QTRY_VERIFY(text("chartReadout").startsWith(QStringLiteral("within ")));

        tests::check_layout(window);
    }

    // The start level follows the item until a level is typed, and again
    // once "follows the item" is checked.
    void startFollowsTheItem()
    {
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        auto* start = control<QLineEdit>(odds_window(), "startLevel");
        QCOMPARE(start->text(), QStringLiteral("0"));
        press();
        press(); // two safe presses: the item at +2
        QCOMPARE(start->text(), QStringLiteral("2"));
        QTRY_COMPARE(control<QGroupBox>(odds_window(), "oddsGroup")->title(),
                     QStringLiteral("Odds to +8 from +2"));
        QTRY_COMPARE(text("expectedPresses"), QString::fromStdU16String(format_presses(
                                                  expected_presses(TClimbPlan{{67, 3, 8}, 8, 2}))));

        activate_odds();
        type_by_key(Qt::Key_M, "startLevel", QStringLiteral("0"));
        press(); // +3, where the item stays put in the plan
        QCOMPARE(start->text(), QStringLiteral("0"));
        QTRY_COMPARE(text("expectedPresses"), QStringLiteral("41.6"));

        activate_odds();
        QTest::keyClick(&odds_window(), Qt::Key_F, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(control<QCheckBox>(odds_window(), "startFollows")->isChecked());
        QCOMPARE(start->text(), QStringLiteral("3"));
    }

    // "Store B as settings" runs the settings window's rules: a safe level
    // above the maximum gets its refusal box and stores nothing; a valid B
    // becomes the settings, and A's figures with it.
    void storeB_data()
    {
        QTest::addColumn<QString>("safe");
        QTest::addColumn<bool>("stored");
        QTest::newRow("accepted") << QStringLiteral("2") << true;
        QTest::newRow("refused") << QStringLiteral("9") << false;
    }
    void storeB()
    {
        QFETCH(QString, safe);
        QFETCH(bool, stored);
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        ui::OddsWindow& window = odds_window();
        QStringList boxes;
        window.message_box().set_handler(
            [&](QWidget*, const QString&, const QString& text) { boxes << text; });
        press(); // a count that storing sets back to zero
        type(control<QLineEdit>(window, "bRate"), QStringLiteral("50"));
        type(control<QLineEdit>(window, "bSafe"), safe);

        activate_odds();
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
        const TEnchantState& state = form1().state();
        if (stored) {
            QVERIFY(boxes.isEmpty());
            QCOMPARE(int(state.enchant_rate), 50);
            QCOMPARE(int(state.safe_enchant), 2);
            QCOMPARE(state.total_count, std::uint64_t{0});
            QCOMPARE(shell->climbs().params(), TClimbParams::of(state));
            // A is now what B was.
            QTRY_COMPARE(text("expectedPresses"), text("bExpectedPresses"));
        } else {
            QCOMPARE(boxes, QStringList{QString::fromStdU16String(
                                std::u16string(TSettingsEditor::refusal_message))});
            QCOMPARE(int(state.enchant_rate), 67);
            QCOMPARE(int(state.safe_enchant), 3);
            QCOMPARE(state.total_count, std::uint64_t{1});
        }
    }

    // B stored while the settings window is open: that window shows what is
    // stored now, and its OK keeps it rather than bringing back the old rate
    // and safe level.
    void settingsWindowShowsStoredB()
    {
        click(form1(), "Btn_Settings");
        TForm3& form3 = shell->form3();
        QVERIFY(QTest::qWaitForWindowExposed(&form3));
        open_odds();
        ui::OddsWindow& window = odds_window();
        type(control<QLineEdit>(window, "bRate"), QStringLiteral("50"));
        type(control<QLineEdit>(window, "bSafe"), QStringLiteral("5"));
        activate_odds();
        QTest::keyClick(&window, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(int(form1().state().safe_enchant), 5);

        QVERIFY(form3.isVisible());
        QCOMPARE(control<QLineEdit>(form3, "Edit2")->text(), QStringLiteral("50"));
        QCOMPARE(control<QLineEdit>(form3, "Edit3")->text(), QStringLiteral("5"));
        QCOMPARE(control<QProgressBar>(form3, "ProgressBar1")->value(), 50);
        QCOMPARE(control<QProgressBar>(form3, "ProgressBar2")->value(), 31); // 5 of 16
        click(form3, "Btn_OK");
        QTRY_VERIFY(!form3.isVisible());
        QCOMPARE(int(form1().state().enchant_rate), 50);
        QCOMPARE(int(form1().state().safe_enchant), 5);
    }
};

} // namespace

QTEST_MAIN(Odds)
#include "odds_test.moc"
