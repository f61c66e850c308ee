// The records window through the real widgets: opened by its key, a table
// typed by keys and read back as words, a spreadsheet's rows pasted, the
// records saved and opened again through the file questions, and a bad
// file's line and column in the message box.

#include "support/shell_flow.h"
#include "ui/Records.h"
#include "ui/RecordsTable.h"
#include "ui/Shell.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace korvex;

using tests::control;

class Records : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::RecordsWindow& window() { return *shell->records_window(); }
    QTableWidget* table() { return control<QTableWidget>(window(), "recordsTable"); }
    QString words() { return control<QPlainTextEdit>(window(), "recordsWords")->toPlainText(); }

    // Opens the window by its key in the main window; the table has the focus.
    void open_records()
    {
        form1().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        QTest::keyClick(&form1(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
        activate_records();
    }

    void activate_records()
    {
        QTRY_VERIFY(shell->records_window() && window().isVisible());
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QTRY_COMPARE(QApplication::focusWidget(), table());
    }

    // Types `text` into the current cell as a user does, then Tab.
    void type_cell(const QString& text)
    {
        // Each key where the focus is: the first opens the cell's editor.
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }

    void go_to_row(int row)
    {
        QTest::keyClick(table(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(table(), Qt::Key_Down);
        QCOMPARE(table()->currentRow(), row);
        QCOMPARE(table()->currentColumn(), 0);
    }

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    void cleanup() { shell.reset(); }

    // At the default 67 %: 14 of 40 has P(X <= 14) = 3.4301e-5, 1 in 29,154
    // (summed exactly in fractions apart from the program), far enough off
    // to stand out; then a row with more successes than tries is said in
    // the row, to a screen reader, and left out, and Delete clears it.
    void typedTableGivesTheVerdict()
    {
        open_records();
        QCOMPARE(table()->rowCount(), 16);
        go_to_row(12);
        type_cell(QStringLiteral("40"));
        type_cell(QStringLiteral("14"));
        QTRY_VERIFY(words().contains(QStringLiteral(
            "at +12: 14 of 40, stated 67 %: a fair game gives a record this poor 1 time in 29,154")));
        QVERIFY(words().contains(
            QStringLiteral("after looking at 1 level the records still don't fit the stated odds at +12")));

        // Tab passed the check column by, on to the next row's tries.
        QCOMPARE(table()->currentRow(), 12);
        QCOMPARE(table()->currentColumn(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(table()->currentRow(), 13);
        QCOMPARE(table()->currentColumn(), 0);
        type_cell(QStringLiteral("3"));
        type_cell(QStringLiteral("5"));
        QCOMPARE(table()->item(13, ui::RecordsTable::check_column)->text(),
                 QStringLiteral("more successes than tries"));
        QCOMPARE(table()->item(13, 1)->data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("+13: more successes than tries"));
        QVERIFY(words().startsWith(QStringLiteral("Left out until it is mended: +13")));
        QVERIFY(!words().contains(QStringLiteral("at +13")));

        // Typing over a cell replaces it; Delete clears the selected cells.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(table()->currentColumn(), 1);
        type_cell(QStringLiteral("2"));
        QCOMPARE(table()->item(13, 1)->text(), QStringLiteral("2"));
        QTRY_VERIFY(words().contains(QStringLiteral("at +13: 2 of 3, stated 67 %")));
        table()->setCurrentCell(13, 0);
        QTest::keyClick(table(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(table(), Qt::Key_Delete);
        QVERIFY(table()->item(13, 0)->text().isEmpty());
        QVERIFY(!words().contains(QStringLiteral("at +13")));
    }

    // The odds window reaches it too, and the stated rates follow the
    // settings stored while it is open: 40 % at +12 after storing rate 40
    // (14 of 40 at 2/5: P(X <= 14) = 0.3174, 3 times in 10).
    void opensFromTheOddsWindowAndFollowsTheSettings()
    {
        open_odds();
        click(*shell->odds_window(), "records");
        activate_records();
        go_to_row(12);
        type_cell(QStringLiteral("40"));
        type_cell(QStringLiteral("14"));
        QTRY_VERIFY(words().contains(QStringLiteral("at +12: 14 of 40, stated 67 %")));
        store_settings(QStringLiteral("40"), QStringLiteral("3"), QStringLiteral("14"));
        QTRY_COMPARE(table()->rowCount(), 14);
        QVERIFY(words().contains(QStringLiteral(
            "at +12: 14 of 40, stated 40 %: a fair game gives a record this poor 3 times in 10")));
        QVERIFY(words().contains(QStringLiteral("after looking at 1 level that's nothing unusual")));
    }

    // Rows copied from a spreadsheet with their header land from the
    // current cell on: 4 of 10 at 67 % has P(X <= 4) = 0.0732, 1 in 14.
    void pasteFillsFromTheCurrentCell()
    {
        open_records();
        go_to_row(4);
        QApplication::clipboard()->setText(
            QStringLiteral("Tries\tSuccesses\tLongest run\r\n40\t14\t\r\n10\t4\t3\r\n"));
        QTest::keySequence(table(), QKeySequence::Paste);
        QCOMPARE(table()->item(4, 0)->text(), QStringLiteral("40"));
        QCOMPARE(table()->item(5, 2)->text(), QStringLiteral("3"));
        QTRY_VERIFY(words().contains(
            QStringLiteral("at +5: 4 of 10, stated 67 %: a fair game gives a record this poor 1 time in 14")));
        QVERIFY(words().contains(QStringLiteral("3 failures in a row")));
        QVERIFY(words().contains(QStringLiteral("after looking at 2 levels")));
    }

    // Saved through the save question, the file is the records as CSV;
    // opened again through the open question, the table shows them.
    void saveAndOpenTheRecords()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("mine"));
        form1().save_dialog().set_handler(
            [&](QWidget*, const QString&, const QString&, const QStringList&) {
                return std::optional<ui::SaveDialog::Choice>(ui::SaveDialog::Choice{path, 0});
            });
        open_records();
        go_to_row(12);
        type_cell(QStringLiteral("40"));
        type_cell(QStringLiteral("14"));
        type_cell(QStringLiteral("9"));
        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QFile saved(path + QStringLiteral(".csv"));
        QTRY_VERIFY(saved.exists());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(),
                 QByteArray("level,tries,successes,longest_failure_run\r\n12,40,14,9\r\n"));

        table()->setCurrentCell(12, 0);
        QTest::keyClick(table(), Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClick(table(), Qt::Key_Delete);
        QTRY_VERIFY(words().contains(QStringLiteral("no tries to check yet")));

        QFile typed(folder.filePath(QStringLiteral("typed.csv")));
        QVERIFY(typed.open(QIODevice::WriteOnly));
        typed.write("Level,Tries,Successes\n+3,100,67\n12,40,14\n");
        typed.close();
        window().open_dialog().set_handler(
            [&](QWidget*, const QString&, const QString&, const QStringList&) {
                return std::optional<QString>(typed.fileName());
            });
        QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(table()->item(3, 0)->text(), QStringLiteral("100"));
        QCOMPARE(table()->item(12, 1)->text(), QStringLiteral("14"));
        QVERIFY(table()->item(12, 2)->text().isEmpty());
        QVERIFY(words().contains(QStringLiteral("at +3: 67 of 100, stated 67 %: right on the stated rate")));
    }

    // Under a rulebook whose +0 succeeds at 1/2, stays at 1/4 and is
    // destroyed at 1/4, the table asks for stays and destructions (not
    // drops), typed by keys in their order on screen. 1 success, no stay and
    // 3 destructions in 4 tries has the chance 8/256; the tables no likelier
    // (the 5 without a success and the 2 of 1 success with 3 alike) add to
    // 32/256: 1 time in 8. Saved, the file has the two columns.
    void outcomesOfTheRulebookInForce()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("outcomes.csv"));
        form1().save_dialog().set_handler(
            [&](QWidget*, const QString&, const QString&, const QStringList&) {
                return std::optional<ui::SaveDialog::Choice>(ui::SaveDialog::Choice{path, 0});
            });
        TRulebook rules;
        rules.levels = {{0.5, 0.25, 0, 0.25, 1}, {1, 0, 0, 0, 1}};
        shell->store_rules(std::make_shared<const TRulebook>(rules));
        open_records();
        QCOMPARE(table()->rowCount(), 2);
        QStringList shown;
        for (int column = 0; column < table()->columnCount(); ++column)
            if (!table()->isColumnHidden(column))
                shown << table()->horizontalHeaderItem(column)->text();
        QCOMPARE(shown, (QStringList{QStringLiteral("Tries"), QStringLiteral("Successes"),
                                     QStringLiteral("Longest failure run"), QStringLiteral("Stays"),
                                     QStringLiteral("Destructions"), QStringLiteral("Check")}));
        go_to_row(0);
        for (const char* cell : {"4", "1", "", "0", "3"})
            type_cell(QString::fromLatin1(cell));
        QCOMPARE(table()->currentRow(), 1);
        QCOMPARE(table()->currentColumn(), 0);
        QTRY_VERIFY2(words().contains(QStringLiteral(
                         "with 0 stays and 3 destructions counted, a fair game gives outcomes "
                         "this far off 1 time in 8")),
                     qPrintable(words()));

        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QFile saved(path);
        QTRY_VERIFY(saved.exists());
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("level,tries,successes,stays,destructions\r\n0,4,1,0,3\r\n"));

        // Back to the settings' rules: no outcome column, none read.
        shell->store_rules(nullptr);
        QTRY_VERIFY(table()->isColumnHidden(ui::RecordsTable::stays_column) &&
                    table()->isColumnHidden(ui::RecordsTable::destructions_column));
        QVERIFY(!words().contains(QStringLiteral("destructions counted")));
    }

    // A file the reader refuses is named by line and column in the box, and
    // the table stays as it was.
    void badFileIsNamedByLineAndColumn_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("says");
        QTest::newRow("not a number")
            << QByteArray("level,tries,successes\n12,4o,1\n")
            << QStringLiteral("line 2, column 2: tries is not a whole number");
        QTest::newRow("past the levels") << QByteArray("level,tries,successes\n3,5,5\n16,1,0\n")
                                         << QStringLiteral("line 3, column 1: no press starts from +16 with the maximum at +16");
        QTest::newRow("twice") << QByteArray("level,tries,successes\n3,5,5\n\n3,1,0\n")
                               << QStringLiteral("line 4, column 1: level +3 is already on line 2");
    }
    void badFileIsNamedByLineAndColumn()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, says);
        QTemporaryDir folder;
        QFile bad(folder.filePath(QStringLiteral("bad.csv")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(file);
        bad.close();
        open_records();
        go_to_row(5);
        type_cell(QStringLiteral("8"));
        window().open_dialog().set_handler(
            [&](QWidget*, const QString&, const QString&, const QStringList&) {
                return std::optional<QString>(bad.fileName());
            });
        QString shown;
        window().message_box().set_handler(
            [&](QWidget*, const QString&, const QString& text) { shown = text; });
        QTest::keyClick(&window(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY2(shown.contains(says), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("bad.csv")));
        QCOMPARE(table()->item(5, 0)->text(), QStringLiteral("8"));
        QVERIFY(table()->item(3, 0)->text().isEmpty());
    }
};

} // namespace

QTEST_MAIN(Records)
#include "records_test.moc"
