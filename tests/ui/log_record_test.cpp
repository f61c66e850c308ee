// The log as a record, through the real main window: finding lines with the
// find bar and its keys, saving the log as text and as a page and reading
// both back against Copy and the runs' colours, failures that must leave no
// file and say why, and the finished climbs exported as CSV.

#include "support/rendering.h"
#include "support/shell_flow.h"
#include "ui/LongWork.h"
#include "ui/log/FindBar.h"
#include "ui/log/LogView.h"
#include "ui/Odds.h"
#include "ui/AutoRun.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <functional>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

using namespace korvex;

class LogRecordFlows : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::LogView* log() { return form1().findChild<ui::LogView*>(QStringLiteral("RichEdit1")); }
    QWidget* bar() { return form1().findChild<QWidget*>(QStringLiteral("FindBar")); }
    QLineEdit* field() { return form1().findChild<QLineEdit*>(QStringLiteral("Edit_Find")); }
    QString count()
    {
        return form1().findChild<QLabel*>(QStringLiteral("Label_FindCount"))->text();
    }

    // Ctrl+F from the log: the bar opens with the keys in its field.
    void open_find()
    {
        QTest::keyClick(log(), Qt::Key_F, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), field());
    }
    // Safe presses from +0 to +3 and the press at the maximum back to +0,
    // `rounds` times: no draws, and a finished climb of 3 presses each round.
    void climb(int rounds)
    {
        form1().state().safe_enchant = form1().state().max_enchant = 3;
        for (int i = 0; i < rounds * 4; ++i)
            click(form1(), "Btn_Enchant");
    }
    // Answers the save dialog with `path` and `format`, noting what it was asked.
    void answer_dialog(const QString& path, int format = 0)
    {
        form1().save_dialog().set_handler([this, path, format](QWidget*, const QString&,
                                                               const QString& suggested,
                                                               const QStringList& filters) {
            asked_ = suggested;
            filters_ = filters;
            return std::optional<ui::SaveDialog::Choice>({path, format});
        });
    }
    // Saves and exports run as long work: until every one has ended.
    static void wait_for_work()
    {
        const auto working = [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                for (const ui::LongWork* work : window->findChildren<ui::LongWork*>())
                    if (work->running())
                        return true;
            return false;
        };
        QTRY_VERIFY(!working());
    }
    void answer_messages()
    {
        messages_.clear();
        form1().message_box().set_handler(
            [this](QWidget*, const QString&, const QString& text) { messages_ << text; });
    }

    QString asked_;
    QStringList filters_;
    QStringList messages_;

private Q_SLOTS:
    void init()
    {
        start_shell();
        QVERIFY(QTest::qWaitForWindowActive(&form1()));
        QTRY_COMPARE(QApplication::focusWidget(), log());
        answer_messages();
    }
    void cleanup() { shell.reset(); }

    // Ctrl+F opens the bar below the log without moving a control; typing
    // selects the first match from the top of the view, F3 and Shift+F3 go
    // round with wrap-around, and Escape gives the keys back to the log.
    void findByKeys()
    {
        climb(3); // 12 lines: Your Bow, Your +1, Your +2, the failure at +3, thrice
        const QSize size = form1().size();
        QList<QRect> places;
        QList<QWidget*> controls;
        for (QWidget* control : form1().findChildren<QWidget*>())
            if (control->isVisible()) {
                controls << control;
                places << control->geometry();
            }

        QTest::keyClick(log(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), field());
        QCOMPARE(form1().size().width(), size.width());
        QVERIFY(form1().size().height() > size.height());
        QVERIFY(bar()->geometry().top() >=
                form1().findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->geometry().bottom());
        for (qsizetype i = 0; i < controls.size(); ++i)
            QCOMPARE(controls[i]->geometry(), places[i]);
        QVERIFY(form1().rect().contains(bar()->geometry()));
        // Every control of the bar is named, for tests and for screen readers.
        for (QWidget* control : bar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QVERIFY(!control->objectName().isEmpty());
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        }

        QTest::keyClicks(field(), QStringLiteral("YOUR +2"));
        QCOMPARE(log()->selected_text(), QStringLiteral("Your +2"));
        QCOMPARE(log()->selection_start().line, 2);
        QTRY_COMPARE(count(), QStringLiteral("1 of 3"));
        QTest::keyClick(field(), Qt::Key_F3);
        QCOMPARE(log()->selection_start().line, 6);
        QCOMPARE(count(), QStringLiteral("2 of 3"));
        QTest::keyClick(field(), Qt::Key_Return);
        QTest::keyClick(field(), Qt::Key_Return); // past the last: the first again
        QCOMPARE(log()->selection_start().line, 2);
        QTest::keyClick(field(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(log()->selection_start().line, 10);
        QCOMPARE(count(), QStringLiteral("3 of 3"));

        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(!bar()->isVisible());
        QCOMPARE(form1().size(), size);
        QTRY_COMPARE(QApplication::focusWidget(), log());
        const std::int64_t lines = log()->line_count();
        QTest::keyClick(log(), Qt::Key_Space);
        QTest::keyClick(log(), Qt::Key_Return);
        QCOMPARE(log()->line_count(), lines + 2);

        // F3 with the bar closed opens it on the same words and goes on.
        QTest::keyClick(log(), Qt::Key_F3);
        QTRY_VERIFY(bar()->isVisible());
        QCOMPARE(field()->text(), QStringLiteral("YOUR +2"));
        QVERIFY(log()->has_selection());
    }

    // Keys pressed in the open list of quick filters are the list's: Escape
    // closes the list and leaves the bar open, Enter picks a filter and
    // moves no match.
    void keysInTheFilterListStayThere()
    {
        climb(1);
        QTest::keyClick(log(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar()->isVisible());
        auto* filter = form1().findChild<QComboBox*>(QStringLiteral("Combo_FindFilter"));
        filter->showPopup();
        QTRY_VERIFY(filter->view()->isVisible());
        QTest::keyClick(filter->view(), Qt::Key_Down);
        QTest::keyClick(filter->view(), Qt::Key_Escape);
        QTRY_VERIFY(!filter->view()->isVisible());
        QVERIFY(bar()->isVisible());
        QCOMPARE(filter->currentIndex(), 0);

        filter->showPopup();
        QTRY_VERIFY(filter->view()->isVisible());
        QTest::keyClick(filter->view(), Qt::Key_Down);
        QTest::keyClick(filter->view(), Qt::Key_Down);
        QTest::keyClick(filter->view(), Qt::Key_Return);
        QTRY_VERIFY(!filter->view()->isVisible());
        QCOMPARE(filter->currentText(), QStringLiteral("failed at +N"));
        QTest::keyClicks(field(), QStringLiteral("3"));
        QCOMPARE(log()->selection_start().line, 3); // the first match, not the next
        QVERIFY(bar()->isVisible());
    }

    // The quick filters select whole lines by what happened; the count
    // follows new presses and Clear.
    void quickFiltersAndTheCountFollowTheLog()
    {
        climb(2);
        auto* filter = form1().findChild<QComboBox*>(QStringLiteral("Combo_FindFilter"));
        QTest::keyClick(log(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(bar()->isVisible());
        filter->setCurrentIndex(1); // reached +N
        QTest::keyClicks(field(), QStringLiteral("3"));
        QCOMPARE(log()->selected_text(), log()->line_text(2));
        QTRY_COMPARE(count(), QStringLiteral("1 of 2"));
        filter->setCurrentIndex(2); // failed at +N
        QTRY_COMPARE(count(), QStringLiteral("1 of 2"));
        QVERIFY(log()->selected_text().startsWith(
            QStringLiteral("The enchantment has failed! Your +3")));
        filter->setCurrentIndex(3); // record: safe levels carry no tag
        QTRY_COMPARE(count(), QStringLiteral("No matches"));

        filter->setCurrentIndex(0);
        field()->clear(); // nothing to find: the next text starts from the view's top
        field()->setText(QStringLiteral("enchant"));
        QTRY_COMPARE(count(), QStringLiteral("1 of 8"));
        climb(1);
        QTRY_COMPARE(count(), QStringLiteral("1 of 12"));
        click(form1(), "Btn_Clear");
        QTRY_COMPARE(count(), QStringLiteral("No matches"));
        QVERIFY(bar()->isVisible());
    }

    // The field shows what the chosen filter looks for, and what was typed
    // for another comes back with it.
    void theFieldFollowsTheFilter()
    {
        climb(2);
        auto* filter = form1().findChild<QComboBox*>(QStringLiteral("Combo_FindFilter"));
        open_find();
        QTest::keyClicks(field(), QStringLiteral("Record"));
        QTRY_COMPARE(count(), QStringLiteral("No matches"));

        filter->setCurrentIndex(1); // reached +N: a level, none typed yet
        QCOMPARE(field()->text(), QString());
        QCOMPARE(count(), QString());
        QCOMPARE(field()->placeholderText(), QStringLiteral("N, a level"));
        QTRY_COMPARE(QApplication::focusWidget(), field());
        QTest::keyClicks(field(), QStringLiteral("x3")); // a level takes figures only
        QCOMPARE(field()->text(), QStringLiteral("3"));
        QCOMPARE(log()->selected_text(), log()->line_text(2)); // the press from +2
        QTRY_COMPARE(count(), QStringLiteral("1 of 2"));

        filter->setCurrentIndex(2); // failed at +N: the same level
        QCOMPARE(field()->text(), QStringLiteral("3"));
        QTRY_COMPARE(count(), QStringLiteral("1 of 2"));
        filter->setCurrentIndex(3); // record: nothing to type
        QCOMPARE(field()->text(), QString());
        QVERIFY(!field()->isEnabled());
        filter->setCurrentIndex(0);
        QVERIFY(field()->isEnabled());
        QCOMPARE(field()->text(), QStringLiteral("Record"));
        QCOMPARE(field()->placeholderText(), QStringLiteral("Find"));
        QTest::keyClicks(field(), QStringLiteral("x")); // letters again
        QCOMPARE(field()->text(), QStringLiteral("Recordx"));
        filter->setCurrentIndex(1);
        QCOMPARE(field()->text(), QStringLiteral("3"));
    }

    // The current match and the other marks cover their glyphs whole at
    // every scale: where the text's own advances put their edges, which are
    // fractions of a pixel at 150 % and 200 %, and not a pixel short of them.
    void marksCoverWholeGlyphs()
    {
        climb(1);
        open_find();
        const QString words = QStringLiteral("Bow of Peril h");
        QTest::keyClicks(field(), words);
        QCOMPARE(log()->selection_start().line, 0);
        QTRY_VERIFY(tests::shown_as_rendered(*log()->viewport()));

        const QImage shown = log()->viewport()->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const QFontMetricsF metrics(log()->font());
        const QColor base = log()->palette().color(QPalette::Base);
        const struct {
            int line;
            QColor mark;
        } lines[] = {{0, log()->palette().color(QPalette::Highlight)}, // the current match
                     {1, QColor(0xd8, 0xa0, 0x30)}};                   // another one
        for (const auto& [line, mark] : lines) {
            const QString text = log()->line_text(line);
            const qsizetype column = text.indexOf(words);
            const QRect first = log()->character_rect({line, 0});
            // The edges as the font's advances put them, in the image's pixels.
            const auto edge = [&](qsizetype length) {
                return qRound((first.left() + metrics.horizontalAdvance(text.left(length))) *
                              ratio);
            };
            const int left = edge(column), right = edge(column + words.size());
            const int top = qCeil(first.top() * ratio), bottom = qFloor(first.bottom() * ratio);
            const auto count = [&](int x, const QColor& colour) {
                int found = 0;
                for (int y = top; y <= bottom; ++y)
                    found += shown.pixelColor(x, y) == colour;
                return found;
            };
            for (int x = left + 1; x < right - 1; ++x)
                QVERIFY2(count(x, base) == 0,
                         qPrintable(QStringLiteral("line %1: unmarked at x %2 of %3..%4")
                                        .arg(line)
                                        .arg(x)
                                        .arg(left)
                                        .arg(right)));
            for (const int x : {left - 2, right + 1})
                QVERIFY2(count(x, mark) == 0,
                         qPrintable(QStringLiteral("line %1: marked at x %2 outside %3..%4")
                                        .arg(line)
                                        .arg(x)
                                        .arg(left)
                                        .arg(right)));
        }
    }

    // When nothing matches, the match shown before is no longer selected; a
    // selection the user made stays.
    void noMatchSelectsNothing()
    {
        climb(1);
        open_find();
        QTest::keyClicks(field(), QStringLiteral("Your +2"));
        QCOMPARE(log()->selected_text(), QStringLiteral("Your +2"));
        QTest::keyClicks(field(), QStringLiteral("x"));
        QTRY_COMPARE(count(), QStringLiteral("No matches"));
        QVERIFY(!log()->has_selection());
        QTest::keyClick(field(), Qt::Key_Backspace);
        QCOMPARE(log()->selected_text(), QStringLiteral("Your +2"));

        log()->select({0, 0}, {0, 4});
        field()->selectAll();
        QTest::keyClicks(field(), QStringLiteral("#")); // in no line
        QTRY_COMPARE(count(), QStringLiteral("No matches"));
        QCOMPARE(log()->selected_text(), QStringLiteral("Your"));
    }

    // The window's commands work from the find field as from the log, the
    // ones the field would take for editing (Ctrl+E, the line's end on X11)
    // included; the field keeps its own clipboard keys.
    void theWindowsKeysWorkFromTheFindField()
    {
        climb(1);
        open_find();
        QTest::keyClicks(field(), QStringLiteral("Bow"));
        QStringList asked;
        form1().save_dialog().set_handler(
            [&](QWidget*, const QString& caption, const QString&, const QStringList&) {
                asked << caption;
                return std::optional<ui::SaveDialog::Choice>();
            });
        QTest::keyClick(field(), Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(field(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(asked, QStringList({QStringLiteral("Export climbs"), QStringLiteral("Save log")}));
        QCOMPARE(QApplication::focusWidget(), field());
        QTest::keyClick(field(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field()->selectedText(), QStringLiteral("Bow"));
    }

    // A screen reader reads the count, not only what the label is for.
    void theCountIsReadable()
    {
        climb(3);
        open_find();
        QTest::keyClicks(field(), QStringLiteral("Your +2"));
        QTRY_COMPARE(count(), QStringLiteral("1 of 3"));
        auto* label = form1().findChild<QLabel*>(QStringLiteral("Label_FindCount"));
        QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(label);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Matches: 1 of 3"));
        QTest::keyClicks(field(), QStringLiteral("x"));
        QTRY_COMPARE(reader->text(QAccessible::Name), QStringLiteral("No matches"));
    }

    // In two million lines the first match, half the log away, shows once
    // the walk comes to it, and the count grows to the whole; a match near
    // by shows within the key press with the count so far beside it; the
    // same text asked again answers within the key press; Escape ends a
    // walk with the bar.
    void aLongLogIsFoundAsTheWalkComesToIt()
    {
        constexpr std::int64_t lines = 2'000'000;
        const std::int64_t first = log()->line_count() - 1; // below the opening text
        const std::int64_t sword_at = first + lines / 2;
        log()->hold_updates();
        for (std::int64_t line = 0; line < lines; ++line) {
            const bool sword = line == lines / 2 || line == lines / 2 + 50'000;
            log()->append_press({TPressLine::Kind::success, static_cast<std::uint16_t>(line % 9)},
                                sword ? u"Sword of Dawn" : u"Bow of Peril");
        }
        log()->release_updates();
        open_find();
        const auto counting = [this] { return qobject_cast<ui::FindBar*>(bar())->counting(); };

        QTest::keyClicks(field(), QStringLiteral("sword"));
        // The view is at the bottom: from there round past the end, a million lines on.
        QCOMPARE(count(), QStringLiteral("Counting\u2026"));
        QVERIFY(!log()->has_selection());
        QTRY_COMPARE(log()->selection_start().line, sword_at);
        QCOMPARE(log()->selected_text(), QStringLiteral("Sword"));
        QTRY_COMPARE(count(), QStringLiteral("1 of 2"));

        QTest::keyClicks(field(), QStringLiteral("x"));
        QVERIFY(counting());
        QTest::keyClick(field(), Qt::Key_Backspace); // the same text again: all known
        QCOMPARE(count(), QStringLiteral("1 of 2"));
        QCOMPARE(log()->selection_start().line, sword_at);
        QTest::keyClick(field(), Qt::Key_F3);
        QCOMPARE(log()->selection_start().line, sword_at + 50'000);
        QCOMPARE(count(), QStringLiteral("2 of 2"));

        // Typed over, on from the match shown: the next line.
        field()->selectAll();
        QTest::keyClicks(field(), QStringLiteral("Peril"));
        QCOMPARE(log()->selection_start().line, sword_at + 50'001);
        QVERIFY2(count().endsWith(QStringLiteral(" so far\u2026")), qPrintable(count()));
        QTRY_COMPARE(count(), QStringLiteral("1,050,000 of 1,999,998"));

        QTest::keyClicks(field(), QStringLiteral(" x"));
        QVERIFY(counting());
        QTest::keyClick(field(), Qt::Key_Escape);
        QVERIFY(!bar()->isVisible());
        QVERIFY(!counting());
    }

    // Escape in the auto-run window is that window's own while the bar
    // shows: it closes the auto-run window and leaves the bar open.
    void escapeInAToolWindowIsItsOwn()
    {
        climb(1);
        open_find();
        QTest::keyClicks(field(), QStringLiteral("Bow"));
        QTest::keyClick(field(), Qt::Key_F5);
        QWidget* run = shell->auto_run_window();
        QTRY_VERIFY(run && run->isVisible());
        run->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), run);
        QTest::keyClick(run, Qt::Key_Escape);
        QVERIFY(!run->isVisible());
        QVERIFY(bar()->isVisible());
    }

    void saveAndReload_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("text") << 0;
        QTest::newRow("html") << 1;
    }
    // What is saved reads back as Copy's text after Select All; the page
    // also as the runs' colours and weights, line by line.
    void saveAndReload()
    {
        QFETCH(int, format);
        climb(2);
        form1().state().item_name = u"<Bow> & \"Co\" \u00e9\U0001F5E1";
        climb(1);
        QTemporaryDir folder;
        const QString path =
            folder.filePath(format == 0 ? QStringLiteral("log.txt") : QStringLiteral("log.html"));
        answer_dialog(path, format);
        QTest::keyClick(log(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(path));
        QVERIFY(messages_.isEmpty());
        QCOMPARE(filters_.size(), 2);

        log()->select_all();
        const QString copied = log()->selected_text();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString saved = QString::fromUtf8(file.readAll());
        if (format == 0) {
            QCOMPARE(saved, copied);
            return;
        }
        QTextDocument page;
        page.setHtml(saved);
        // Qt's reader turns the line end just before </pre> into a space
        // (a browser keeps it); the empty line after the last press is that.
        QString read = page.toPlainText();
        QVERIFY(copied.endsWith(QLatin1Char('\n')) && read.endsWith(QLatin1Char(' ')));
        read.back() = QLatin1Char('\n');
        QCOMPARE(read, copied);
        const QColor text_colour = log()->palette().color(QPalette::Text);
        QTextBlock block = page.begin();
        for (std::int64_t line = 0; line < log()->line_count() - 1; ++line) {
            QString line_text;
            std::vector<std::pair<QColor, bool>> looks;
            int at = 0;
            for (const TLogRun& run : log()->line_runs(line)) {
                const QColor colour =
                    run.color ? QColor(run.color->red, run.color->green, run.color->blue)
                              : text_colour;
                const int length = static_cast<int>(run.text.size());
                for (int i = 0; i < length; ++i)
                    looks.push_back({colour, run.bold});
                at += length;
            }
            QVERIFY(block.isValid());
            // Every character's look in the page against its run's.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int start = fragment.position() - block.position();
                const QTextCharFormat look = fragment.charFormat();
                for (int i = 0; i < fragment.length() && start + i < at; ++i) {
                    const auto& want = looks[static_cast<std::size_t>(start + i)];
                    const QColor got = look.hasProperty(QTextFormat::ForegroundBrush)
                                           ? look.foreground().color()
                                           : text_colour;
                    QCOMPARE(got, want.first);
                    QCOMPARE(look.fontWeight() >= QFont::Bold, want.second);
                }
            }
            const bool last = line == log()->line_count() - 2; // with the space above
            QCOMPARE(block.length() - 1, at + (last ? 1 : 0));
            block = block.next();
        }
    }

    // The dialog starts where the last file went, for the rest of the
    // session; a folder the writing failed in is not remembered.
    void theDialogRemembersItsFolder()
    {
        QTemporaryDir folder;
        answer_dialog(folder.filePath(QStringLiteral("first.txt")));
        QTest::keyClick(log(), Qt::Key_S, Qt::ControlModifier);
        wait_for_work();
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("first.txt"))));
        QTest::keyClick(log(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(QFileInfo(asked_).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        QCOMPARE(QFileInfo(asked_).fileName(), QStringLiteral("korvex-climbs.csv"));

        QTemporaryDir elsewhere;
        QFile blocker(elsewhere.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        answer_dialog(elsewhere.filePath(QStringLiteral("blocker/log.txt")));
        QTest::keyClick(log(), Qt::Key_S, Qt::ControlModifier);
        wait_for_work();
        QCOMPARE(messages_.size(), 1);
        QTest::keyClick(log(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(QFileInfo(asked_).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());
        QCOMPARE(QFileInfo(asked_).fileName(), QStringLiteral("korvex-log.txt"));
    }

    void aBareNameGetsItsTypesExtension_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("text") << QStringLiteral("log") << 0 << QStringLiteral("log.txt")
                              << QByteArray("Your Bow");
        QTest::newRow("page") << QStringLiteral("log") << 1 << QStringLiteral("log.html")
                              << QByteArray("<!DOCTYPE html>");
        QTest::newRow("ending in a dot")
            << QStringLiteral("log.") << 1 << QStringLiteral("log.html")
            << QByteArray("<!DOCTYPE html>");
        QTest::newRow("an extension of its own")
            << QStringLiteral("log.text") << 0 << QStringLiteral("log.text")
            << QByteArray("Your Bow");
        QTest::newRow("climbs") << QStringLiteral("climbs") << -1 << QStringLiteral("climbs.csv")
                                << QByteArray("climb,presses");
    }
    // A name typed without an extension gets the chosen type's, from the
    // dialog's answer (native dialogs leave that to the program).
    void aBareNameGetsItsTypesExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, format);
        QFETCH(QString, written);
        QFETCH(QByteArray, starts);
        climb(1);
        QTemporaryDir folder;
        answer_dialog(folder.filePath(typed), std::max(format, 0));
        QTest::keyClick(log(), format < 0 ? Qt::Key_E : Qt::Key_S, Qt::ControlModifier);
        wait_for_work();
        QVERIFY(messages_.isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});
        QFile file(folder.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith(starts));
    }

    // The file dialog itself, by keys: choosing the page and typing a bare
    // name writes the page under the name with its extension.
    void theFileDialogAddsTheChosenTypesExtension()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        climb(1);
        QTemporaryDir folder;
        const QString typed = folder.filePath(QStringLiteral("mylog"));
        QString offered;
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isActiveWindow()) {
                QTimer::singleShot(10, this, answer);
                return;
            }
            auto* type = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (type && name) {
                QTest::keyClick(type, Qt::Key_Down); // Web page with colours
                offered = name->text();
                name->selectAll();
                QTest::keyClicks(name, typed);
                QTest::keyClick(name, Qt::Key_Return);
            }
            if (dialog->isVisible())
                dialog->reject();
        };
        QTimer::singleShot(0, this, answer);
        QTest::keyClick(log(), Qt::Key_S, Qt::ControlModifier);
        wait_for_work();
        QCOMPARE(offered, QStringLiteral("korvex-log.html"));
        QVERIFY(messages_.isEmpty());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("mylog.html")});
        QFile file(typed + QStringLiteral(".html"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("<!DOCTYPE html>"));
    }

    void aFailedSaveLeavesNoFile_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("format");
        QTest::newRow("parent is a file") << QStringLiteral("file") << 0;
        QTest::newRow("folder gone") << QStringLiteral("gone") << 0;
        QTest::newRow("disk full") << QStringLiteral("full") << 0;
        QTest::newRow("disk full, page") << QStringLiteral("full") << 1;
    }
    // Whatever stops the writing, the user is told, nothing is left half
    // written, and the log is as it was. A full disk says so in the same
    // words for the text and the page.
    void aFailedSaveLeavesNoFile()
    {
        QFETCH(QString, where);
        QFETCH(int, format);
        climb(400); // some 100 KB of text
        QTemporaryDir folder;
        QString path;
        [[maybe_unused]] bool mounted = false; // read only where a tmpfs can be mounted
        if (where == QLatin1String("file")) {
            QFile blocker(folder.filePath(QStringLiteral("blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            path = folder.filePath(QStringLiteral("blocker/log.txt"));
        } else if (where == QLatin1String("gone")) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("gone")));
            path = folder.filePath(QStringLiteral("gone/log.txt"));
            answer_dialog(path);
            QVERIFY(QDir(folder.filePath(QStringLiteral("gone"))).removeRecursively());
        } else {
#ifdef Q_OS_LINUX
            const QByteArray target = folder.path().toLocal8Bit();
            if (mount("tmpfs", target.constData(), "tmpfs", 0, "size=16k") != 0)
                QSKIP("a tmpfs cannot be mounted here (needs root and mount rights)");
            mounted = true;
#else
            QSKIP("a small full file system is made with a Linux tmpfs mount");
#endif
            path = folder.filePath(format == 0 ? QStringLiteral("log.txt")
                                               : QStringLiteral("log.html"));
        }
        answer_dialog(path, format);
        const QString before = log()->plain_text();
        QTest::keyClick(log(), Qt::Key_S, Qt::ControlModifier);
        wait_for_work();
        const QStringList left = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files);
#ifdef Q_OS_LINUX
        if (mounted)
            umount(folder.path().toLocal8Bit().constData());
#endif
        QCOMPARE(messages_.size(), 1);
        if (mounted)
            QCOMPARE(messages_[0], QStringLiteral("Could not save \u201c%1\u201d: No space left on "
                                                  "device.")
                                       .arg(QDir::toNativeSeparators(path)));
        QVERIFY2(messages_[0].startsWith(QStringLiteral("Could not save \u201c")),
                 qPrintable(messages_[0]));
        QVERIFY(!QFile::exists(path));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
        QCOMPARE(log()->plain_text(), before);
    }

    // Ctrl+E and the log's menu export the finished climbs; the rows read back.
    void exportClimbsReadsBack()
    {
        climb(2); // the settings change on the first press: climbs counted from there
        const QList<QAction*> menu = log()->actions();
        QAction* exporting = form1().findChild<QAction*>(QStringLiteral("Action_ExportClimbs"));
        QVERIFY(menu.contains(exporting));
        QVERIFY(menu.contains(form1().findChild<QAction*>(QStringLiteral("Action_SaveLog"))));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("climbs.csv"));
        answer_dialog(path);
        QTest::keyClick(log(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("climb,presses,crystallizations,percentile,item,rate,safe,max\r\n"
                                "1,3,0,100.00,Bow of Peril,67,3,3\r\n"
                                "2,3,0,100.00,Bow of Peril,67,3,3\r\n"));

        // The odds window has the same export on a button, its dialog over the
        // odds window; the main window's Ctrl+E works there too.
        QTest::keyClick(log(), Qt::Key_O, Qt::ControlModifier);
        QWidget* odds = shell->odds_window();
        QVERIFY(odds && odds->isVisible());
        const QString again = folder.filePath(QStringLiteral("again.csv"));
        QWidget* asked_over = nullptr;
        form1().save_dialog().set_handler(
            [&](QWidget* parent, const QString&, const QString&, const QStringList&) {
                asked_over = parent;
                return std::optional<ui::SaveDialog::Choice>({again, 0});
            });
        QTest::mouseClick(tests::control<QToolButton>(*odds, "exportClimbs"), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(again));
        QCOMPARE(asked_over, odds);
        QFile copy(again);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        file.seek(0);
        QCOMPARE(copy.readAll(), file.readAll());
        QFile::remove(again);
        odds->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), odds);
        QTest::keyClick(odds, Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(again));
    }
};

} // namespace

QTEST_MAIN(LogRecordFlows)
#include "log_record_test.moc"
