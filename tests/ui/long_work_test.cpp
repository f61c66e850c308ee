// Long work through the real main window: a save that runs long shows its
// progress over a window that goes on pressing, and Cancel or Escape ends it
// leaving no file; a save holds the log as it stood when asked while presses
// go on; a copy too large for the clipboard is refused with Save offered,
// and a long one within the limit arrives whole.

#include "support/shell_flow.h"
#include "ui/LongWork.h"
#include "ui/LongWorkProgress.h"
#include "ui/log/LogCopy.h"
#include "ui/log/LogView.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

using namespace korvex;

class LongWorkFlows : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::LogView* log() { return form1().findChild<ui::LogView*>(QStringLiteral("RichEdit1")); }

    // `presses` lines by the batch, as auto-run writes them; safe presses
    // from +0 to +3 and the press at the maximum, so nothing is drawn.
    void fill(std::uint64_t presses)
    {
        form1().state().safe_enchant = form1().state().max_enchant = 3;
        TAutoRun run({TAutoRunGoal::presses, presses});
        form1().press_batch(presses, run);
    }
    bool working()
    {
        for (const ui::LongWork* work : form1().findChildren<ui::LongWork*>())
            if (work->running())
                return true;
        return false;
    }
    void answer_dialog(const QString& path, int format)
    {
        form1().save_dialog().set_handler(
            [path, format](QWidget*, const QString& caption, const QString&, const QStringList&) {
                return caption == QLatin1String("Save log")
                           ? std::optional<ui::SaveDialog::Choice>({path, format})
                           : std::nullopt;
            });
    }

    QStringList messages_;

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        messages_.clear();
        form1().message_box().set_handler(
            [this](QWidget*, const QString&, const QString& text) { messages_ << text; });
    }
    void cleanup() { shell.reset(); }

    // Escape in the window first, then the progress window's Cancel.
    void aLongSaveShowsProgressAndCancelLeavesNoFile()
    {
        fill(20'000'000); // seconds of writing, far more than the progress waits
        QTemporaryDir folder;
        answer_dialog(folder.filePath(QStringLiteral("log.txt")), 0);
        for (const bool by_escape : {true, false}) {
            QTest::keyClick(log(), Qt::Key_S, Qt::ControlModifier);
            ui::LongWorkProgress* progress = nullptr;
            QTRY_VERIFY((progress = form1().findChild<ui::LongWorkProgress*>()) &&
                        progress->isVisible());
            QCOMPARE(progress->windowTitle(), QStringLiteral("Saving log\u2026"));
            // The window it works for keeps the keys and goes on pressing.
            QTRY_COMPARE(QApplication::activeWindow(), &form1());
            const std::int64_t lines = log()->line_count();
            QTest::keyClick(log(), Qt::Key_Space);
            QCOMPARE(log()->line_count(), lines + 1);

            if (by_escape)
                QTest::keyClick(log(), Qt::Key_Escape);
            else
                QTest::mouseClick(progress->findChild<QPushButton*>(QStringLiteral("Btn_Cancel")),
                                  Qt::LeftButton);
            QTRY_VERIFY(!working());
            QTRY_VERIFY(!form1().findChild<ui::LongWorkProgress*>());
            const QStringList left =
                QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
            QVERIFY(messages_.isEmpty());
        }
    }

    // Presses go on, as auto-run makes them, while the file is written: the
    // file holds the log as it stood when it was asked for.
    void aSaveHoldsTheLogAsAsked()
    {
        fill(200'000);
        const QString asked = log()->plain_text();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("log.txt"));
        answer_dialog(path, 0);
        QTest::keyClick(log(), Qt::Key_S, Qt::ControlModifier);
        QTimer presses;
        connect(&presses, &QTimer::timeout, this, [this] { fill(500); });
        presses.start(0);
        QTRY_VERIFY(!working());
        presses.stop();
        QVERIFY(log()->plain_text().size() > asked.size());
        QVERIFY(messages_.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), asked);
    }

    void aCopyTooLargeIsRefusedWithSaveOffered_data()
    {
        QTest::addColumn<qsizetype>("short_by");
        QTest::newRow("just past the limit") << qsizetype{1};
        QTest::newRow("far past it") << qsizetype{-1};
    }
    // A long copy within the limit arrives whole; past it, the clipboard is
    // left alone and saving is offered instead.
    void aCopyTooLargeIsRefusedWithSaveOffered()
    {
        QFETCH(qsizetype, short_by);
        fill(ui::LogCopy::lines_at_once + 20'000);
        log()->select_all();
        QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(!working());
        QCOMPARE(QGuiApplication::clipboard()->text(), log()->plain_text());

        QGuiApplication::clipboard()->clear();
        log()->set_copy_limit(short_by > 0 ? log()->plain_text().size() - short_by : 1000);
        QStringList questions;
        form1().message_box().set_question_handler(
            [&](QWidget*, const QString&, const QString& question) {
                questions << question;
                return true;
            });
        QStringList asked;
        form1().save_dialog().set_handler(
            [&](QWidget*, const QString& caption, const QString&, const QStringList&) {
                asked << caption;
                return std::optional<ui::SaveDialog::Choice>();
            });
        QTest::keyClick(log(), Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(asked, QStringList{QStringLiteral("Save log")});
        QCOMPARE(questions, QStringList{QStringLiteral(
                                "The selection is too large to copy: more than a gigabyte of "
                                "text. Save the log to a file instead?")});
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        // Nor does the selection a middle click pastes build that text.
        QVERIFY(log()->primary_selection().offering());
        QVERIFY(log()->primary_selection().offered_text().isEmpty());
    }
};

} // namespace

QTEST_MAIN(LongWorkFlows)
#include "long_work_test.moc"
