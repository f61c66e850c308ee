// "This session" in the odds window through the real program: presses by
// key, settings stored and Reset through their windows, and the figures read
// by object name, whether the window was open while the presses were made
// or opened after them.

#include "support/layout.h"
#include "support/shell_flow.h"
#include "ui/Shell.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <cmath>

namespace {

using namespace korvex;

using tests::control;

class Session : public QObject, tests::ShellFlow {
    Q_OBJECT

    QAbstractScrollArea* log() { return control<QAbstractScrollArea>(form1(), "RichEdit1"); }
    QLabel* figure(const char* name) { return control<QLabel>(*shell->odds_window(), name); }
    QString text(const char* name) { return figure(name)->text(); }

    // '+' a risky press drawing 0 (a success unless the rate is 0), '-' one
    // drawing 99 (a failure unless the rate is 100), '.' a press that draws
    // nothing (below the safe level or at the maximum), 'R' the status
    // window's Reset, 'S' settings 67, 0, 3 stored.
    void play(const QString& steps)
    {
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case '+': random.script({0}); break;
            case '-': random.script({99}); break;
            case 'R':
                click(form1(), "Btn_Status");
                QVERIFY(QTest::qWaitForWindowExposed(&shell->form2()));
                click(shell->form2(), "SpeedButton1");
                continue;
            case 'S':
                store_settings(QStringLiteral("67"), QStringLiteral("0"), QStringLiteral("3"));
                continue;
            }
            QTest::keyClick(log(), Qt::Key_Space);
        }
        QVERIFY(random.exhausted());
    }

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    void cleanup() { shell.reset(); }

    void boundaries_data()
    {
        QTest::addColumn<QStringList>("settings"); // rate, safe, max
        QTest::addColumn<bool>("openFirst");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("figures");
        const QString none = QStringLiteral("–");
        QTest::newRow("no risky press yet")
            << QStringList{"67", "3", "16"} << true << QStringLiteral("...")
            << QStringList{"none yet", none, none, "none yet", none, none};
        QTest::newRow("rate 0")
            << QStringList{"0", "0", "2"} << false << QStringLiteral("---")
            << QStringList{
                   "0 of 3 succeeded", "0.0 % against 0 %", none, "none can finish", none, none};
        QTest::newRow("rate 100") << QStringList{"100", "0", "2"} << true << QStringLiteral("++.+")
                                  << QStringList{"3 of 3 succeeded",
                                                 "100.0 % against 100 %",
                                                 none,
                                                 "luck plays no part",
                                                 none,
                                                 none};
        // 2 presses: F(1) = 0, F(2) = 1/4, its middle 1/8; the same or
        // further out comes 1 time in 4, said in tenths from there up.
        QTest::newRow("one climb") << QStringList{"50", "0", "2"} << false << QStringLiteral("++")
                                   << QStringList{"2 of 2 succeeded", "100.0 % against 50 %",
                                                  "5 times in 10",    "1, luckier than 88 %",
                                                  "3 times in 10",    "needs 25 climbs (1 so far)"};
        QTest::newRow("Reset in the middle")
            << QStringList{"50", "0", "2"} << true << QStringLiteral("++.R-")
            << QStringList{"0 of 1 succeeded",
                           "0.0 % against 50 %",
                           "nearly every time",
                           "none yet",
                           none,
                           none};
        QTest::newRow("settings stored in the middle")
            << QStringList{"50", "0", "2"} << false << QStringLiteral("++.-S+")
            << QStringList{"1 of 1 succeeded",
                           "100.0 % against 67 %",
                           "nearly every time",
                           "none yet",
                           none,
                           none};
    }
    void boundaries()
    {
        QFETCH(QStringList, settings);
        QFETCH(bool, openFirst);
        QFETCH(QString, steps);
        QFETCH(QStringList, figures);
        store_settings(settings[0], settings[1], settings[2]);
        if (openFirst)
            open_odds();
        play(steps);
        if (!openFirst)
            open_odds();
        const char* names[] = {"riskyPresses", "successRate", "pressesOdds",
                               "climbsLuck",   "luckOdds",    "spreadOdds"};
        for (int i = 0; i < figures.size(); ++i)
            QCOMPARE(text(names[i]), figures[i]);
        QCOMPARE(text("sessionSeed"), QString::number(default_random_seed()));
    }

    // R 67, S 3, M 8 as in the odds window's own flow: a climb of 8 presses
    // (P(T <= 7) = 0, P(T <= 8) = 0.67^5), one of 12 that crystallized once
    // at +3 (4 presses, then 8), then a failure at +4: 13 risky presses, 11
    // of them successes.
    void scriptedSession()
    {
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("8"));
        open_odds();
        play(QStringLiteral("...+++++.") + QStringLiteral("...-...+++++.") +
             QStringLiteral("...+-"));
        QCOMPARE(text("riskyPresses"), QStringLiteral("11 of 13 succeeded"));
        QCOMPARE(text("successRate"), QStringLiteral("84.6 % against 67 %"));
        QLabel* rate = figure("successRate");
        QCOMPARE(rate->accessibleName(), QStringLiteral("Success rate: 84.6 % against 67 %"));
        QCOMPARE(rate->toolTip(),
                 QStringLiteral("11 of 13 risky presses succeeded: 84.6 % against the rate's 67 % "
                                "(8.7 expected)."));
        QCOMPARE(figure("pressesOdds")->toolTip(),
                 QStringLiteral("A session as lopsided as this comes ") + text("pressesOdds") +
                     QStringLiteral(" with a fair draw."));
        // The middle of each climb's jump, F(T-1) to F(T), averaged.
        const TClimbOdds odds(TClimbParams{67, 3, 8});
        const double middle = (odds.chance_within(7) + odds.chance_within(8) +
                               odds.chance_within(11) + odds.chance_within(12)) /
                              4;
        const QString luckier =
            QString::number(std::lround((1 - middle) * 100)) + QStringLiteral(" %");
        QCOMPARE(text("climbsLuck"), QStringLiteral("2, luckier than ") + luckier);
        QCOMPARE(figure("climbsLuck")->toolTip(),
                 QStringLiteral("Your 2 climbs were on average shorter than ") + luckier +
                     QStringLiteral(" of fair climbs: luck on your side."));
        QCOMPARE(text("spreadOdds"), QStringLiteral("needs 25 climbs (2 so far)"));
        QCOMPARE(figure("sessionSeed")->textInteractionFlags(), Qt::TextSelectableByMouse);
        // The steps are drawn once the worker's curve is there, which under
        // load (and under wine) comes after the session's own figures.
        QTRY_VERIFY(control<QWidget>(*shell->odds_window(), "chart")
                        ->accessibleDescription()
                        .contains(QStringLiteral("this session's finished climbs")));
        tests::check_layout(*shell->odds_window());
    }

    // The widest figures a session gives still fit their labels: a count in
    // the millions is out of reach here, the odds of a very lopsided session
    // are not.
    void widestFiguresFit()
    {
        store_settings(QStringLiteral("50"), QStringLiteral("0"), QStringLiteral("16"));
        open_odds();
        play(QString(70, QLatin1Char('-')));
        QVERIFY(text("pressesOdds").contains(QStringLiteral(" × 10^")));
        tests::check_layout(*shell->odds_window());
    }
};

} // namespace

QTEST_MAIN(Session)
#include "session_test.moc"
