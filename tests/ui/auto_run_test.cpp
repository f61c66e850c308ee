// The auto-run window through the real widgets: opened by its key and from
// the odds window, a run to a level, a run of presses that leaves what the
// same presses by hand leave, Stop in the middle, and a seed that writes the
// same log twice, by a fresh start and by Replay.

#include "support/shell_flow.h"
#include "ui/AutoRun.h"
#include "ui/Shell.h"
#include "ui/log/LogView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

using namespace korvex;

using tests::control;

// What a session leaves behind, to compare two of them.
struct Outcome {
    std::uint64_t total, successes, failures;
    std::uint16_t level, record;
    std::uint64_t climbs;
    QString log;

    friend bool operator==(const Outcome&, const Outcome&) = default;
};

class AutoRun : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::LogView* log() { return control<ui::LogView>(form1(), "RichEdit1"); }

    ui::AutoRunWindow& open_by_key()
    {
        form1().activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&form1())); }();
        QTest::keyClick(log(), Qt::Key_F5);
        ui::AutoRunWindow* window = shell->auto_run_window();
        [&] { QTRY_VERIFY(window && window->isVisible()); }();
        window->activateWindow();
        [&] { QTRY_COMPARE(QApplication::activeWindow(), window); }();
        return *window;
    }

    // Chooses the goal and the speed as a user does and starts by Enter.
    void start(ui::AutoRunWindow& window, int goal, const QString& count, int speed = 0,
               const QString& per_second = {})
    {
        control<QComboBox>(window, "goal")->setCurrentIndex(goal);
        if (goal != 1)
            type(control<QLineEdit>(window, "count"), count);
        control<QComboBox>(window, "speed")->setCurrentIndex(speed);
        if (speed == 1)
            type(control<QLineEdit>(window, "perSecond"), per_second);
        QTest::keyClick(control<QLineEdit>(window, "count"), Qt::Key_Return);
        QVERIFY(window.running());
    }

    void run_to_the_end(ui::AutoRunWindow& window, int goal, const QString& count)
    {
        start(window, goal, count);
        QTRY_VERIFY_WITH_TIMEOUT(!window.running(), 20000);
    }

    // A goal the settings can never meet: no run starts.
    void start_refused(ui::AutoRunWindow& window, const QString& level)
    {
        type(control<QLineEdit>(window, "count"), level);
        QTest::keyClick(control<QLineEdit>(window, "count"), Qt::Key_Return);
        QVERIFY(!window.running());
        QCOMPARE(control<QLabel>(window, "progressText")->text(),
                 QStringLiteral("The settings never get the item there"));
    }

    Outcome outcome()
    {
        const TEnchantState& state = form1().state();
        return {state.total_count,   state.success_count, state.fail_count,
                state.enchant_level, state.record_level,  shell->climbs().finished().count,
                log()->plain_text()};
    }

    // Rate 80, safe 2, maximum 6: climbs short enough to finish many.
    void quick_climbs()
    {
        TEnchantState& state = form1().state();
        state.enchant_rate = 80;
        state.safe_enchant = 2;
        state.max_enchant = 6;
    }

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    void cleanup() { shell.reset(); }

    // +5 from +0 at rate 67 past the safe +3: a failure on the way, then the
    // climb again; the run ends with the press that reaches +5.
    void stopsAtTheLevel()
    {
        ui::AutoRunWindow& window = open_by_key();
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvex • Auto-run"));
        random.script({0, 99, 0, 0});
        run_to_the_end(window, 0, QStringLiteral("5"));
        QCOMPARE(int{form1().state().enchant_level}, 5);
        QCOMPARE(form1().state().total_count, std::uint64_t{10});
        QVERIFY(random.exhausted());
        QVERIFY(log()->line_text(log()->line_count() - 2).startsWith(QStringLiteral("Your +4")));
        QVERIFY(control<QLabel>(window, "progressText")
                    ->text()
                    .startsWith(QStringLiteral("Done: 10 presses in ")));

        // A level the settings never reach is refused before any press.
        start_refused(window, QStringLiteral("17"));
        QCOMPARE(form1().state().total_count, std::uint64_t{10});
    }

    // N presses by auto-run and the same N by hand, on generators seeded
    // alike: the same counters, climbs and log, line for line.
    void pressesAsByHand()
    {
        constexpr int presses = 600;
        TSeededRandom by_run = TSeededRandom::from_seed(2024);
        shell = std::make_unique<AppShell>(by_run);
        form1().show();
        quick_climbs();
        run_to_the_end(open_by_key(), 2, QString::number(presses));
        const Outcome run = outcome();
        QCOMPARE(run.total, std::uint64_t{presses});
        QVERIFY(run.climbs > 10);

        TSeededRandom by_hand = TSeededRandom::from_seed(2024);
        shell = std::make_unique<AppShell>(by_hand);
        form1().show();
        quick_climbs();
        for (int press = 0; press < presses; ++press)
            QTest::keyClick(log(), Qt::Key_Space);
        const Outcome hand = outcome();
        QCOMPARE(hand.log, run.log);
        QVERIFY(hand == run);
        shell.reset(); // before the generators go
    }

    // Stop ends a run between two presses, by the button or by Escape (a
    // second Escape closes the window); Close ends it too.
    void stopInTheMiddle_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("Stop") << QStringLiteral("stop");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("Close") << QStringLiteral("Btn_Close");
    }
    void stopInTheMiddle()
    {
        QFETCH(QString, by);
        ui::AutoRunWindow& window = open_by_key();
        form1().state().safe_enchant = form1().state().max_enchant = 1000; // no draws
        start(window, 2, QStringLiteral("1000000"), 1, QStringLiteral("200"));
        QTRY_VERIFY(form1().state().total_count >= 3);
        if (by == QLatin1String("escape"))
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            click(window, by.toLatin1().constData());
        QVERIFY(!window.running());
        QCOMPARE(window.isVisible(), by != QLatin1String("Btn_Close"));
        const std::uint64_t made = form1().state().total_count;
        QVERIFY(made < 1000000);
        QCOMPARE(control<QLabel>(window, "progressText")->text(),
                 QStringLiteral("Stopped after %1 presses").arg(made));
        QTest::qWait(100); // several of the run's ticks: no press comes after Stop
        QCOMPARE(form1().state().total_count, made);
        if (window.isVisible()) {
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        }
    }

    // The process's generator from one seed: a fresh start and Replay both
    // write the same log for the same presses. Replay also clears the
    // counters, the level and the climbs, and keeps the settings.
    void sameSeedSameLog()
    {
        auto session = [this] {
            quick_climbs();
            run_to_the_end(*shell->auto_run_window(), 2, QStringLiteral("3000"));
            return outcome();
        };
        seed_default_random(77);
        shell = std::make_unique<AppShell>(default_random());
        form1().show();
        open_by_key();
        const Outcome first = session();
        QVERIFY(first.climbs > 0);

        QTest::keyClick(shell->auto_run_window(), Qt::Key_F5, Qt::ControlModifier); // Replay
        QCOMPARE(outcome().total, std::uint64_t{0});
        QCOMPARE(int{outcome().level}, 0);
        QCOMPARE(int{outcome().record}, 0);
        QCOMPARE(outcome().climbs, std::uint64_t{0});
        QCOMPARE(int{form1().state().max_enchant}, 6); // the settings stay
        QVERIFY(log()->plain_text().startsWith(QStringLiteral("Welcome")));
        QVERIFY(session() == first);

        seed_default_random(78);
        shell = std::make_unique<AppShell>(default_random());
        form1().show();
        open_by_key();
        QVERIFY(session() != first);

        seed_default_random(77);
        shell = std::make_unique<AppShell>(default_random());
        form1().show();
        open_by_key();
        QVERIFY(session() == first);
    }

    // Keys pressed in an open list are the list's: Enter picks "Until the
    // maximum" and starts no run, Escape closes the list and not the window.
    void keysInAnOpenListStayThere()
    {
        ui::AutoRunWindow& window = open_by_key();
        auto* goal = control<QComboBox>(window, "goal");
        goal->showPopup();
        QTRY_VERIFY(goal->view()->isVisible());
        QTest::keyClick(goal->view(), Qt::Key_Up); // from "N presses"
        QTest::keyClick(goal->view(), Qt::Key_Return);
        QTRY_VERIFY(!goal->view()->isVisible());
        QCOMPARE(goal->currentText(), QStringLiteral("Until the maximum"));
        QVERIFY(!window.running());
        QCOMPARE(form1().state().total_count, std::uint64_t{0});

        goal->showPopup();
        QTRY_VERIFY(goal->view()->isVisible());
        QTest::keyClick(goal->view(), Qt::Key_Up);
        QTest::keyClick(goal->view(), Qt::Key_Escape);
        QTRY_VERIFY(!goal->view()->isVisible());
        QVERIFY(window.isVisible());
        QCOMPARE(goal->currentText(), QStringLiteral("Until the maximum"));
    }

    // Replay in the middle of a run asks first: No leaves the run going and
    // the session as it was, Yes stops the run and starts the session over.
    // With no run going there is nothing to lose, and it asks nothing. The
    // box may leave the main window active (some window managers do); the
    // auto-run window takes the activation back, so Escape still stops.
    void replayAsksDuringARun()
    {
        ui::AutoRunWindow& window = open_by_key();
        QStringList questions;
        bool yes = false;
        window.message_box().set_question_handler(
            [&](QWidget*, const QString&, const QString& question) {
                questions << question;
                form1().activateWindow();
                [&] { QTRY_COMPARE(QApplication::activeWindow(), &form1()); }();
                return yes;
            });
        const TEnchantState& state = form1().state();
        form1().state().safe_enchant = form1().state().max_enchant = 1000; // no draws
        start(window, 2, QStringLiteral("1000000"), 1, QStringLiteral("200"));
        QTRY_VERIFY(state.total_count >= 3);

        QTest::keyClick(&window, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(questions, QStringList{QStringLiteral(
                                "Stop the run and start the session over from its seed?")});
        QVERIFY(window.running());
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        const std::uint64_t made = state.total_count;
        QVERIFY(made >= 3);
        QTRY_VERIFY(state.total_count > made);

        yes = true;
        QTest::keyClick(&window, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(questions.size(), 2);
        QVERIFY(!window.running());
        QCOMPARE(state.total_count, std::uint64_t{0});
        QVERIFY(log()->plain_text().startsWith(QStringLiteral("Welcome")));

        QTest::keyClick(&window, Qt::Key_F5, Qt::ControlModifier);
        QCOMPARE(questions.size(), 2);
    }

    // Settings stored during a run that put its goal out of reach stop it
    // before another press, with Start's refusal; Reset leaves a goal in
    // reach, and the run goes on.
    void stopsWhenTheGoalGoesOutOfReach_data()
    {
        QTest::addColumn<int>("goal");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("max");
        QTest::newRow("level past a lowered maximum")
            << 0 << QStringLiteral("67") << QStringLiteral("10");
        QTest::newRow("maximum at a rate of 0")
            << 1 << QStringLiteral("0") << QStringLiteral("1000");
        QTest::newRow("maximum after Reset") << 1 << QString() << QString(); // no settings
    }
    void stopsWhenTheGoalGoesOutOfReach()
    {
        QFETCH(int, goal);
        QFETCH(QString, rate);
        QFETCH(QString, max);
        ui::AutoRunWindow& window = open_by_key();
        const TEnchantState& state = form1().state();
        form1().state().safe_enchant = form1().state().max_enchant = 1000; // no draws
        start(window, goal, QStringLiteral("999"), 1, QStringLiteral("200"));
        QTRY_VERIFY(state.total_count >= 3);
        if (rate.isEmpty()) {
            click(form1(), "Btn_Status");
            QTRY_VERIFY(shell->form2().isVisible());
            click(shell->form2(), "SpeedButton1");
            QCOMPARE(state.total_count, std::uint64_t{0});
            QTRY_VERIFY(state.total_count >= 3);
            QVERIFY(window.running());
            return;
        }
        store_settings(rate, QStringLiteral("3"), max);
        QTRY_VERIFY(!window.running());
        QCOMPARE(control<QLabel>(window, "progressText")->text(),
                 QStringLiteral("The settings never get the item there"));
        QTest::qWait(100); // several of the run's ticks: no press comes after it
        QCOMPARE(state.total_count, std::uint64_t{0}); // as the settings left them
    }

    // "Until +0" where the item can never leave +0 is refused at Start.
    void untilZeroAtAMaximumOfZero()
    {
        ui::AutoRunWindow& window = open_by_key();
        form1().state().safe_enchant = form1().state().max_enchant = 0;
        control<QComboBox>(window, "goal")->setCurrentIndex(0);
        start_refused(window, QStringLiteral("0"));
        QCOMPARE(form1().state().total_count, std::uint64_t{0});
    }

    // The odds window's button opens the same window.
    void opensFromTheOddsWindow()
    {
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        QTest::keyClick(log(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(shell->odds_window() && shell->odds_window()->isVisible());
        click(*shell->odds_window(), "autoRun");
        QTRY_VERIFY(shell->auto_run_window() && shell->auto_run_window()->isVisible());
    }
};

} // namespace

QTEST_MAIN(AutoRun)
#include "auto_run_test.moc"
