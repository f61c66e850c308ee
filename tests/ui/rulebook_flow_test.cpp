// A rulebook put in force through the shell, as the rules window does: the
// presses write its lines, the status window counts its outcomes, the
// settings window says it is in force, and storing settings ends it.

#include "engine/press/rulebook_press.h"
#include "engine/rules.h"
#include "support/shell_flow.h"
#include "ui/Odds.h"
#include "ui/Shell.h"
#include "ui/log/LogView.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using namespace korvex;

using tests::control;

// The draw that reads as the point `x` of [0, 1).
std::uint32_t at(double x) { return static_cast<std::uint32_t>(x * rulebook_draws); }

class RulebookFlow : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::LogView* log() { return control<ui::LogView>(form1(), "RichEdit1"); }
    void press() { QTest::keyClick(log(), Qt::Key_Space); }
    QString last_lines(int count)
    {
        return log()->plain_text().section(QLatin1Char('\n'), -count - 1, -2);
    }
    QString status()
    {
        return control<QPlainTextEdit>(shell->form2(), "RichEdit1")->toPlainText();
    }

    // +0 certain; +1 success 0.5, stay 0.2, drop 0.1, destroy 0.1 (back
    // at +1), 0.1 crystallizes; +2 the same, protected: its destruction
    // and crystallization drop it instead. The maximum is +3.
    static std::shared_ptr<const TRulebook> rulebook()
    {
        TRulebook rules;
        rules.levels = {{1, 0, 0, 0, 1}, {0.5, 0.2, 0.1, 0.1, 2}, {0.5, 0.2, 0.1, 0.1, 3}};
        rules.after_destroy = 1;
        rules.protection = {true, 2, TProtectedFailure::drops, 1};
        rules.name = "Three steps";
        return std::make_shared<const TRulebook>(rules);
    }

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    void cleanup() { shell.reset(); }

    void pressesFollowTheRulebookInForce()
    {
        shell->store_rules(rulebook());
        random.expect_bound(rulebook_draws);
        // Press by press: certain; success; stay; a destruction the
        // protection turns into a drop; success; a crystallization turned
        // into a drop; drop; certain; success; success to the maximum.
        random.script({at(0.3), at(0.6), at(0.85), at(0.3), at(0.95), at(0.75), at(0.3),
                       at(0.3)});
        for (int i = 0; i < 10; ++i)
            press();
        QVERIFY(random.exhausted());
        const QString failed = QStringLiteral("The enchantment has failed! Your ");
        QCOMPARE(last_lines(11),
                 QStringLiteral("Your Bow of Peril has been successfully enchanted\n"
                                "Your +1 Bow of Peril has been successfully enchanted • Record\n") +
                     failed + QStringLiteral("+2 Bow of Peril stays at +2\n") + failed +
                     QStringLiteral("+2 Bow of Peril is protected and drops to +1\n"
                                    "Your +1 Bow of Peril has been successfully enchanted\n") +
                     failed + QStringLiteral("+2 Bow of Peril is protected and drops to +1\n") +
                     failed +
                     QStringLiteral("+1 Bow of Peril drops to +0\n"
                                    "Your Bow of Peril has been successfully enchanted\n"
                                    "Your +1 Bow of Peril has been successfully enchanted\n"
                                    "Your +2 Bow of Peril has been successfully enchanted • Record\n"
                                    "Congratulations! You got a +3 Bow of Peril"));
        QCOMPARE(control<QProgressBar>(form1(), "ProgressBar1")->value(), 100);
        click(form1(), "Btn_Status");
        QTRY_VERIFY(shell->form2().isVisible());
        QCOMPARE(status(), QStringLiteral("Enchant Record: +3\nRulebook: Three steps, up to +3\n"
                                          "Success (safe included): 6\nFail: 4\n"
                                          "Crystallized: 0\nStayed: 1\nDropped: 3\n"
                                          "Destroyed: 0\nTotal: 10\n"));

        // Back to the classic rules: the status names the rate and safe level again.
        shell->store_rules(nullptr);
        QCOMPARE(status(),
                 QStringLiteral("Enchant Record: N/A\nEnchant Rate: 67%\nSafe Enchant: +3\n"
                                "Success (safe included): 0\nFail: 0\nTotal: 0\n"));
        QCOMPARE(control<QProgressBar>(form1(), "ProgressBar1")->value(), 19); // +3 of 16
    }

    void settingsWindowSaysARulebookIsInForce()
    {
        shell->store_rules(rulebook());
        click(form1(), "Btn_Settings");
        TForm3& form3 = shell->form3();
        QVERIFY(QTest::qWaitForWindowExposed(&form3));
        auto* note = control<QLabel>(form3, "rulesNote");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("The rulebook “Three steps” is in force. OK stores "
                                              "these settings and brings back the classic rules."));
        click(form3, "Btn_OK");
        QTRY_VERIFY(!form3.isVisible());
        QVERIFY(!form1().state().rules);

        // The classic rules again, and the window as it always was.
        click(form1(), "Btn_Settings");
        QVERIFY(QTest::qWaitForWindowExposed(&form3));
        QVERIFY(!note->isVisible());
        QCOMPARE(form3.size(), QSize(264, 154));
        random.script({0});
        for (int i = 0; i < 4; ++i)
            press();
        QCOMPARE(last_lines(1),
                 QStringLiteral("Your +3 Bow of Peril has been successfully enchanted • Record"));
    }

    void oddsWindowFollowsTheRulebookInForce()
    {
        shell->store_rules(rulebook());
        QTest::keyClick(log(), Qt::Key_O, Qt::ControlModifier);
        QTRY_VERIFY(shell->odds_window() && shell->odds_window()->isVisible());
        ui::OddsWindow& window = *shell->odds_window();
        auto* notice = control<QLabel>(window, "oddsRulesNotice");
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(),
                 QStringLiteral("The rulebook “Three steps” is in force: A's figures follow it, up "
                                "to +3."));
        QCOMPARE(notice->accessibleDescription(), notice->text());
        QCOMPARE(control<QGroupBox>(window, "planGroup")->title(),
                 QStringLiteral("Plan (A, the rulebook in force)"));

        // Worked by hand from the rules, E the presses and C the cost to +3:
        // E2 = 1 + .2 E2 + .3 E1, E1 = 1 + .3 E1 + .2 E0 + .5 E2, E0 = 1 + E1
        // give E1 = 5.84, E0 = 6.84, E2 = 3.44; with the prices (+2's
        // protection adds 1) C2 = 4 + .2 C2 + .3 C1 = 10.64, C1 = 15.04,
        // C0 = 16.04; and the crystallizations
        // (only at +1, a tenth of its presses) 0.32 from +0.
        auto figure = [&](const char* name) { return control<QLabel>(window, name)->text(); };
        QTRY_COMPARE(figure("expectedPresses"), QStringLiteral("6.8 presses · cost 16"));
        QCOMPARE(figure("expectedCrystallizations"), QStringLiteral("0.3"));
        QCOMPARE(control<QGroupBox>(window, "oddsGroup")->title(), QStringLiteral("Odds to +3 from +0"));
        QCOMPARE(figure("thisClimb"), QStringLiteral("starts at +0"));

        // B climbs under the rulebook in force too, chosen by keys, from +2.
        auto* start = control<QLineEdit>(window, "startLevel");
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, "2");
        QTRY_COMPARE(figure("expectedPresses"), QStringLiteral("3.4 presses · cost 10.6"));
        auto* rules = control<QComboBox>(window, "bRules");
        QCOMPARE(rules->itemText(1), QStringLiteral("In force: Three steps"));
        rules->setFocus();
        QTest::keyClick(rules, Qt::Key_Down);
        QCOMPARE(rules->currentIndex(), 1);
        QVERIFY(!control<QLineEdit>(window, "bRate")->isEnabled());
        QTRY_COMPARE(figure("bExpectedPresses"), figure("expectedPresses"));
        QCOMPARE(control<QGroupBox>(window, "bOddsGroup")->title(),
                 QStringLiteral("B: odds to +3 from +2"));

        // B from a file, its question answered here; a cancelled question
        // leaves B's choice as it was. From +0 (E0 = 1 + E0/2 + E1/2,
        // E1 = 1 + E0/2) the file's two steps take 6 presses on average.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("two.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"format": "korvex-rules", "version": 1, "name": "Two steps", "levels": [
                     {"success": 0.5, "stay": 0.5}, {"success": 0.5, "down": 0.5}]})");
        file.close();
        QString answer;
        window.rules_files().set_open_handler(
            [&](QWidget*, const QString&, const QString&, const QString&) { return answer; });
        start->setFocus();
        start->selectAll();
        QTest::keyClicks(start, "0");
        rules->setFocus();
        QTest::keyClick(rules, Qt::Key_End);
        QTRY_COMPARE(rules->currentIndex(), 1); // cancelled: in force, as before
        answer = path;
        QTest::keyClick(rules, Qt::Key_End);
        QTRY_COMPARE(rules->currentText(), QStringLiteral("Two steps"));
        QTRY_COMPARE(figure("bExpectedPresses"), QStringLiteral("6"));
        QCOMPARE(control<QGroupBox>(window, "bOddsGroup")->title(),
                 QStringLiteral("B: odds to +2 from +0"));

        // Stored from B, that rulebook is in force.
        click(window, "storeB");
        QTRY_COMPARE(form1().state().rules ? form1().state().rules->name : std::string(),
                     std::string("Two steps"));
        QTRY_COMPARE(figure("expectedPresses"), QStringLiteral("6"));

        // Back to the classic rules the window is the settings' again; B
        // keeps the file's rulebook it chose.
        shell->store_rules(nullptr);
        QVERIFY(!notice->isVisible());
        QCOMPARE(rules->currentText(), QStringLiteral("Two steps"));
        QCOMPARE(rules->findText(QStringLiteral("In force: Two steps")), -1);
        QVERIFY(!control<QLineEdit>(window, "bRate")->isEnabled());
        QCOMPARE(control<QGroupBox>(window, "planGroup")->title(),
                 QStringLiteral("Plan (A, the stored settings)"));
    }
};

} // namespace

QTEST_MAIN(RulebookFlow)
#include "rulebook_flow_test.moc"
