// The rules window through its real widgets: a table edited by keys with
// each row's check, stored and then in force; files opened and saved through
// the seams, a bad file refused by line and field; the shared line copied
// and pasted back, a damaged one refused.

#include "engine/rules/rules_file.h"
#include "engine/rules/rules_presets.h"
#include "support/shell_flow.h"
#include "ui/Rules.h"
#include "ui/RulesTable.h"
#include "ui/Shell.h"
#include "ui/log/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <deque>

namespace {

using namespace korvex;

using tests::control;

// Draws for presses under a rulebook: each a point of [0, 1) as the test
// scripts it, whatever the bound asked for.
class ScriptedPoints final : public TRandom {
public:
    std::uint32_t below(std::uint32_t bound) override
    {
        if (points.empty()) {
            QTest::qFail("a press drew a point the test did not script", __FILE__, __LINE__);
            return 0;
        }
        const double point = points.front();
        points.pop_front();
        return static_cast<std::uint32_t>(point * bound);
    }
    std::deque<double> points;
};

class Rules : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::RulesWindow& rules_window() { return *shell->rules_window(); }
    QTableWidget* table() { return control<QTableWidget>(rules_window(), "levels"); }
    QString check() { return control<QLabel>(rules_window(), "rulesCheck")->text(); }
    bool enabled(const char* button)
    {
        return control<QToolButton>(rules_window(), button)->isEnabled();
    }
    QString cell(int row, int column) { return table()->item(row, column)->text(); }

    void open_rules()
    {
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        QTest::keyClick(&form1(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(shell->rules_window() && rules_window().isVisible());
        // Keys reach the window's shortcuts once Qt counts it as active.
        rules_window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rules_window()));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&rules_window()));
    }

    // Types over the current cell and keeps it with Enter, as a user does.
    void type_cell(const QString& text)
    {
        // The first key opens the cell's editor, which takes the rest.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != table());
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table()));
    }

    QStringList told; // what the window's message box said
    ScriptedPoints points;
    std::optional<QTemporaryDir> folder;

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        told.clear();
        points.points.clear();
        folder.emplace();
        QVERIFY(folder->isValid());
    }
    void cleanup() { shell.reset(); }

    void editsTheTableByKeysAndStoresItThenPressesUnderIt()
    {
        // Presses under a rulebook draw points of [0, 1), not percentages.
        shell = std::make_unique<AppShell>(points);
        form1().show();
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
        store_settings(QStringLiteral("67"), QStringLiteral("3"), QStringLiteral("6"));
        open_rules();
        // The settings' rules: three safe levels, then 67 %.
        QCOMPARE(table()->rowCount(), 6);
        QCOMPARE(cell(2, 0), QStringLiteral("100"));
        QCOMPARE(cell(3, 0), QStringLiteral("67"));
        QCOMPARE(cell(3, 4), QStringLiteral("33"));
        QCOMPARE(table()->verticalHeaderItem(5)->text(), QStringLiteral("+5"));

        // Down to +3: 50 % success, then Tab to stay, 20 %; 30 % crystallizes.
        QCOMPARE(table()->currentRow(), 0);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(table(), Qt::Key_Down);
        type_cell(QStringLiteral("50"));
        QTest::keyClick(table(), Qt::Key_Tab);
        type_cell(QStringLiteral("20"));
        QCOMPARE(cell(3, 4), QStringLiteral("30"));
        QCOMPARE(cell(3, 6), QStringLiteral("OK"));

        // +4's stay at 60 % next to 67 % success: the row and the window say
        // so, and nothing can be stored, saved or copied.
        QTest::keyClick(table(), Qt::Key_Down);
        type_cell(QStringLiteral("60"));
        const QString fault = QStringLiteral("+4: the chances add up to more than 1");
        QCOMPARE(cell(4, 6), fault);
        QCOMPARE(table()->item(4, 1)->data(Qt::AccessibleDescriptionRole).toString(), fault);
        QCOMPARE(check(), QStringLiteral("Can't store these rules: ") + fault + QLatin1Char('.'));
        QVERIFY(!enabled("storeRules") && !enabled("saveRules") && !enabled("copyRules"));
        QTest::keyClick(table(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!form1().state().rules);

        // Mended by typing over it; the item comes back at +2 when destroyed.
        type_cell(QStringLiteral("10,5"));
        QCOMPARE(cell(4, 6), QStringLiteral("OK"));
        QCOMPARE(cell(4, 4), QStringLiteral("22.5"));
        auto* after = control<QSpinBox>(rules_window(), "afterDestroy");
        after->setFocus();
        QTest::keyClick(after, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(after, QStringLiteral("2"));
        QVERIFY(enabled("storeRules"));

        // Escape in an open cell puts its text back and leaves the window open.
        table()->setFocus();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(table(), Qt::Key_Right);
        QCOMPARE(table()->currentColumn(), 5);
        QTest::keyClick(table(), Qt::Key_9);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table()));
        QVERIFY(rules_window().isVisible());
        QCOMPARE(cell(4, 5), QStringLiteral("0"));

        // A price typed and stored at once: Store keeps the open cell first.
        for (const char c : {'1', '2', '.', '5'})
            QTest::keyClick(QApplication::focusWidget(), c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(form1().state().rules);
        TRulebook expected;
        expected.levels = {{1, 0, 0, 0, 0},     {1, 0, 0, 0, 0},           {1, 0, 0, 0, 0},
                           {0.5, 0.2, 0, 0, 0}, {0.67, 0.105, 0, 0, 12.5}, {0.67, 0, 0, 0, 0}};
        expected.after_destroy = 2;
        QCOMPARE(*form1().state().rules == expected, true);
        QCOMPARE(check(), QStringLiteral("In force from the next press."));

        // Three sure presses, then at +3 a point of 0.6: past the 50 % of
        // success, within the 20 % of staying.
        auto* log = control<ui::LogView>(form1(), "RichEdit1");
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(log, Qt::Key_Space);
        QCOMPARE(int{form1().state().enchant_level}, 3);
        points.points = {0.6, 0.75};
        QTest::keyClick(log, Qt::Key_Space);
        QCOMPARE(log->line_text(log->line_count() - 2),
                 QStringLiteral("The enchantment has failed! Your +3 Bow of Peril stays at +3"));
        // 0.75 is past staying too: what is left crystallizes the item.
        QTest::keyClick(log, Qt::Key_Space);
        QCOMPARE(int{form1().state().enchant_level}, 0);
        QVERIFY(points.points.empty());
        rules_window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&rules_window()));

        // Opened again, it shows the rules in force.
        click(rules_window(), "Btn_Close");
        QTRY_VERIFY(!rules_window().isVisible());
        open_rules();
        QCOMPARE(cell(4, 1), QStringLiteral("10.5"));
        QCOMPARE(after->value(), 2);
    }

    // A cell being typed into when the program closes goes with the window,
    // its edit kept nowhere (a memory checker sees it reach no freed draft).
    void aCellStillOpenGoesWithTheWindow()
    {
        open_rules();
        table()->setCurrentCell(1, ui::RulesTable::success);
        QTest::keyClicks(table(), "0.4");
        QVERIFY(QApplication::focusWidget() != table()); // the cell's editor
        shell.reset();
    }

    void opensAndSavesFilesThroughTheSeams()
    {
        open_rules();
        rules_window().message_box().set_handler(
            [this](QWidget*, const QString&, const QString& text) { told.append(text); });
        QString chosen;
        rules_window().files().set_open_handler(
            [&chosen](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
        auto write = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };

        chosen = folder->filePath(QStringLiteral("bad.json"));
        write(chosen, "{\"format\": \"korvex-rules\", \"version\": 1,\n"
                      "\"levels\": [\n"
                      "  {\"success\": 1},\n"
                      "  {\"success\": 0.5, \"stay\": \"most\"}\n"
                      "]}\n");
        const TRulebook before = rules_window().draft();
        QTest::keyClick(&rules_window(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told[0], QStringLiteral("Could not open \u201c%1\u201d: line 4, levels[1].stay: "
                                         "not a number.")
                              .arg(QDir::toNativeSeparators(chosen)));
        QVERIFY(rules_window().draft() == before);

        chosen = folder->filePath(QStringLiteral("good.json"));
        write(chosen, "{\"format\": \"korvex-rules\", \"version\": 1, \"name\": \"Mine\",\n"
                      "\"levels\": [{\"success\": 0.9, \"price\": 3}, {\"success\": 0.4, "
                      "\"down\": 0.6, \"price\": 7}]}\n");
        QTest::keyClick(&rules_window(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(table()->rowCount(), 2);
        QCOMPARE(cell(1, 2), QStringLiteral("60"));
        QCOMPARE(cell(1, 5), QStringLiteral("7"));
        QCOMPARE(control<QSpinBox>(rules_window(), "levelCount")->value(), 2);

        // Save As… writes what was opened, name and all; cancelling writes nothing.
        QString asked_name;
        const QString saved = folder->filePath(QStringLiteral("saved.json"));
        rules_window().files().save_dialog().set_handler(
            [&](QWidget*, const QString&, const QString& suggested, const QStringList&) {
                asked_name = QFileInfo(suggested).fileName();
                return std::optional<ui::SaveDialog::Choice>({saved, 0});
            });
        click(rules_window(), "saveRules");
        QCOMPARE(asked_name, QStringLiteral("Mine.json"));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const TRulesRead read = read_rules_file(file.readAll().toStdString());
        QCOMPARE(QString::fromStdString(read.error), QString());
        TRulebook expected;
        expected.name = "Mine";
        expected.levels = {{0.9, 0, 0, 0, 3}, {0.4, 0, 0.6, 0, 7}};
        QVERIFY(read.rules == expected);

        // A folder that is not there: the failure is told, no file appears.
        const QString nowhere = folder->filePath(QStringLiteral("missing/rules.json"));
        rules_window().files().save_dialog().set_handler(
            [&](QWidget*, const QString&, const QString&, const QStringList&) {
                return std::optional<ui::SaveDialog::Choice>({nowhere, 0});
            });
        click(rules_window(), "saveRules");
        QCOMPARE(told.size(), 2);
        QVERIFY(told[1].startsWith(QStringLiteral("Could not save \u201c%1\u201d: ")
                                       .arg(QDir::toNativeSeparators(nowhere))));
        QVERIFY(!QFile::exists(nowhere));
    }

    void copiesAndPastesTheSharedLine()
    {
        open_rules();
        rules_window().message_box().set_handler(
            [this](QWidget*, const QString&, const QString& text) { told.append(text); });
        // A preset chosen by keys: the one that destroys near the top.
        auto* presets = control<QComboBox>(rules_window(), "presets");
        const int index = presets->findText(QStringLiteral("Risky top, protection on"));
        QVERIFY(index > 0);
        presets->setFocus();
        for (int i = 0; i < index; ++i)
            QTest::keyClick(presets, Qt::Key_Down);
        const TRulebook preset = rules_window().draft();
        QCOMPARE(QString::fromStdString(preset.name), QStringLiteral("Risky top, protection on"));
        QCOMPARE(table()->rowCount(), 12);
        QCOMPARE(cell(7, 3), QStringLiteral("50"));

        QTest::keyClick(&rules_window(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString line = QGuiApplication::clipboard()->text();
        QVERIFY(line.startsWith(QStringLiteral("korvex-rules:1:")));
        QVERIFY(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char(' ')));

        // Another preset in its place, then the line pasted back.
        presets->setFocus();
        QTest::keyClick(presets, Qt::Key_Down);
        QVERIFY(!(rules_window().draft() == preset));
        QTest::keyClick(&rules_window(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(rules_window().draft() == preset);
        QCOMPARE(table()->rowCount(), 12);
        QVERIFY(told.isEmpty());

        // Cut short in a chat: refused, the table stays.
        QGuiApplication::clipboard()->setText(line.left(line.size() - 5));
        QTest::keyClick(&rules_window(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(told, QStringList{QStringLiteral(
                           "The shared rulebook is damaged or cut short; copy it again whole.")});
        QVERIFY(rules_window().draft() == preset);
    }
};

} // namespace

QTEST_MAIN(Rules)
#include "rules_test.moc"
