// What a user sees and reaches: bars that show their value on screen, a key
// for every button, the focus after the refusal box, captions that fit with
// the bundled font, crisp images at any scale, and what a screen reader is
// told. The same flows run at scale factors 1, 1.5 and 2 and with the
// system's fonts hidden (see CMakeLists.txt).

#include "korvex/version.h"
#include "support/controls.h"
#include "support/layout.h"
#include "support/rendering.h"
#include "support/shell_flow.h"
#include "ui/GroupFrame.h"
#include "ui/Odds.h"
#include "ui/Shell.h"
#include "ui/log/LogView.h"

#include <QAccessible>
#include <QBackingStore>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

using namespace korvex;
using tests::control;
using tests::shown_as_rendered;

// Set by the test registrations that hide the system's fonts.
bool system_fonts_hidden() { return qEnvironmentVariable("KORVEX_TEST_FONTS") == u"bundled-only"; }

// What a screen reader is offered to do with a control: its own actions, and
// stepping up and down for anything with a value, which the platforms'
// accessibility bridges add to every value interface.
QStringList offered_actions(QAccessibleInterface& iface)
{
    QStringList actions;
    if (QAccessibleActionInterface* own = iface.actionInterface())
        actions = own->actionNames();
    if (iface.valueInterface())
        actions << QAccessibleActionInterface::increaseAction()
                << QAccessibleActionInterface::decreaseAction();
    return actions;
}

enum class Effect {
    Press,
    Nothing,
    Cleared,
    StatusShown,
    SettingsShown,
    Exited,
    Reset,
    Stored,
    Hidden
};
enum class Window { Main, Status, Settings, Odds, AutoRun, Finding };

} // namespace

Q_DECLARE_METATYPE(Effect)
Q_DECLARE_METATYPE(Window)

namespace {

class SeenAndReached : public QObject, tests::ShellFlow {
    Q_OBJECT

    ui::LogView* log() { return control<ui::LogView>(form1(), "RichEdit1"); }
    QList<QWidget*> windows() { return {&form1(), &shell->form2(), &shell->form3()}; }
    static void activate(QWidget& window)
    {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
    }
    // The window shown, the odds window built and opened by its key.
    QWidget& window(Window which)
    {
        switch (which) {
        case Window::Status: shell->form2().show(); return shell->form2();
        case Window::Settings: shell->form3().show(); return shell->form3();
        case Window::Odds:
            QTest::keyClick(log(), Qt::Key_O, Qt::ControlModifier);
            return *shell->odds_window();
        case Window::AutoRun: QTest::keyClick(log(), Qt::Key_F5); return *shell->auto_run_window();
        case Window::Finding: // the main window with its find bar shown
            QTest::keyClick(log(), Qt::Key_F, Qt::ControlModifier);
            break;
        case Window::Main: break;
        }
        return form1();
    }
    void open(QWidget& window, const char* button)
    {
        click(form1(), button);
        QVERIFY(window.isVisible());
        activate(window);
    }

private Q_SLOTS:
    void init()
    {
        start_shell();
        activate(form1());
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }
    void cleanup() { shell.reset(); }

    // After every change the screen shows the bar's value, in small steps
    // too: the main bar press by press, the settings previews key by key.
    void barsShowTheirValue()
    {
        auto* bar = control<QProgressBar>(form1(), "ProgressBar1");
        random.script({0, 0}); // presses 4 and 5 are risky
        for (int press = 1; press <= 5; ++press) {
            QTest::keyClick(log(), Qt::Key_Space);
            QTRY_VERIFY_WITH_TIMEOUT(shown_as_rendered(*bar), 1000);
        }
        QCOMPARE(bar->value(), 31);

        QWidget& form3 = shell->form3();
        open(form3, "Btn_Settings");
        auto* rate = control<QProgressBar>(form3, "ProgressBar1");
        auto* safe = control<QProgressBar>(form3, "ProgressBar2");
        auto* edit2 = control<QLineEdit>(form3, "Edit2");
        auto* edit3 = control<QLineEdit>(form3, "Edit3");
        edit2->setFocus();
        type(edit2, QStringLiteral("100"));
        QTRY_VERIFY_WITH_TIMEOUT(shown_as_rendered(*rate), 1000);
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(edit2, Qt::Key_Down);
            QTRY_VERIFY_WITH_TIMEOUT(shown_as_rendered(*rate), 1000);
        }
        QCOMPARE(rate->value(), 95);
        for (const char* level : {"1", "2", "3", "4"}) {
            type(edit3, QString::fromLatin1(level));
            QTRY_VERIFY_WITH_TIMEOUT(shown_as_rendered(*safe), 1000);
        }
        QCOMPARE(safe->value(), 25);
    }

    void keys_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Effect>("effect");
        const Qt::KeyboardModifiers none;
        QTest::newRow("main Space") << Window::Main << int(Qt::Key_Space) << none << Effect::Press;
        QTest::newRow("main Return")
            << Window::Main << int(Qt::Key_Return) << none << Effect::Press;
        QTest::newRow("main keypad Enter")
            << Window::Main << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
            << Effect::Press;
        for (const auto& [name, modifier] :
             {std::pair{"Shift", Qt::ShiftModifier}, std::pair{"Ctrl", Qt::ControlModifier},
              std::pair{"Alt", Qt::AltModifier}, std::pair{"Meta", Qt::MetaModifier}})
            for (const auto& [key_name, key] :
                 {std::pair{"Space", Qt::Key_Space}, std::pair{"Return", Qt::Key_Return}})
                QTest::addRow("main %s+%s", name, key_name)
                    << Window::Main << int(key) << Qt::KeyboardModifiers(modifier)
                    << Effect::Nothing;
        const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
        QTest::newRow("main Ctrl+L") << Window::Main << int(Qt::Key_L) << ctrl << Effect::Cleared;
        QTest::newRow("main Ctrl+I")
            << Window::Main << int(Qt::Key_I) << ctrl << Effect::StatusShown;
        QTest::newRow("main Ctrl+,")
            << Window::Main << int(Qt::Key_Comma) << ctrl << Effect::SettingsShown;
        QTest::newRow("main Ctrl+Q") << Window::Main << int(Qt::Key_Q) << ctrl << Effect::Exited;
        QTest::newRow("status Ctrl+R") << Window::Status << int(Qt::Key_R) << ctrl << Effect::Reset;
        QTest::newRow("status Escape")
            << Window::Status << int(Qt::Key_Escape) << none << Effect::Hidden;
        QTest::newRow("status Return")
            << Window::Status << int(Qt::Key_Return) << none << Effect::Nothing;
        QTest::newRow("settings Return")
            << Window::Settings << int(Qt::Key_Return) << none << Effect::Stored;
        QTest::newRow("settings keypad Enter")
            << Window::Settings << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
            << Effect::Stored;
        QTest::newRow("settings Escape")
            << Window::Settings << int(Qt::Key_Escape) << none << Effect::Hidden;
    }

    // Real key events, sent where the focus is, as a keyboard would.
    void keys()
    {
        QFETCH(Window, window);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Effect, effect);

        QTest::keyClick(log(), Qt::Key_Space);
        QTest::keyClick(log(), Qt::Key_Space);
        const TEnchantState& state = form1().state();
        QWidget* target = &form1();
        if (window == Window::Status) {
            target = &shell->form2();
            open(*target, "Btn_Status");
        } else if (window == Window::Settings) {
            target = &shell->form3();
            open(*target, "Btn_Settings");
            type(control<QLineEdit>(*target, "Edit1"), QStringLiteral("Staff of Ages"));
        }
        const QString before = log()->plain_text();
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        QCOMPARE(focus->window(), target);
        QTest::keyClick(focus, Qt::Key(key), modifiers);

        QCOMPARE(state.total_count, effect == Effect::Press                               ? 3
                                    : effect == Effect::Reset || effect == Effect::Stored ? 0
                                                                                          : 2);
        QCOMPARE(log()->plain_text().isEmpty(), effect == Effect::Cleared);
        if (effect == Effect::Nothing || effect == Effect::StatusShown ||
            effect == Effect::SettingsShown)
            QCOMPARE(log()->plain_text(), before);
        QCOMPARE(shell->form2().isVisible(),
                 effect == Effect::StatusShown ||
                     (window == Window::Status && effect != Effect::Hidden));
        QCOMPARE(shell->form3().isVisible(),
                 effect == Effect::SettingsShown ||
                     (window == Window::Settings && effect != Effect::Hidden &&
                      effect != Effect::Stored));
        QCOMPARE(form1().isVisible(), effect != Effect::Exited);
        QCOMPARE(state.item_name == u"Staff of Ages", effect == Effect::Stored);
    }

    // Every button names its key in its tooltip, and a screen reader hears
    // the key too, after the button's own description where it has one;
    // none of the buttons can take the focus or shows an underlined letter.
    void buttonsShowTheirKeys()
    {
        const auto native = [](const QKeySequence& key) {
            return key.toString(QKeySequence::NativeText);
        };
        const auto first = [](QKeySequence::StandardKey key, const QKeySequence& fallback) {
            const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
            return keys.isEmpty() ? fallback : keys.constFirst();
        };
        struct Case {
            QWidget* window;
            const char* button;
            QString tooltip;
            QString description = {}; // what a reader hears, when not the tooltip
        };
        QWidget& auto_run = window(Window::AutoRun);
        const Case cases[] = {
            {&form1(), "Btn_Enchant", QStringLiteral("Enchant (Enter)")},
            {&form1(), "Btn_Clear", QStringLiteral("Clear (Ctrl+L)")},
            {&form1(), "Btn_Status", QStringLiteral("Status (Ctrl+I)")},
            {&form1(), "Btn_Settings",
             QStringLiteral("Settings (%1)")
                 .arg(native(
                     first(QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma))))},
            {&form1(), "Btn_Exit",
             QStringLiteral("Exit (%1)")
                 .arg(native(first(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q))))},
            {&shell->form2(), "SpeedButton1", QStringLiteral("Reset (Ctrl+R)"),
             QStringLiteral("Set the counters and the record back to zero; the item keeps its "
                            "level (Ctrl+R)")},
            {&shell->form2(), "Btn_Close", QStringLiteral("Close (Esc)")},
            {&shell->form3(), "Btn_OK", QStringLiteral("OK (Enter)"),
             QStringLiteral("Store the settings; this sets the counters and the record back to "
                            "zero (Enter)")},
            {&shell->form3(), "Btn_Close", QStringLiteral("Close (Esc)")},
            {&auto_run, "replay", QStringLiteral("Replay (Ctrl+F5)"),
             QStringLiteral("Start the session over from its seed: the log, the counters and "
                            "the level from the start, the settings as they are (Ctrl+F5)")},
        };
        for (const Case& c : cases) {
            auto* button = control<QToolButton>(*c.window, c.button);
            QCOMPARE(button->toolTip(), c.tooltip);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
            QVERIFY(iface);
            QCOMPARE(iface->text(QAccessible::Description),
                     c.description.isEmpty() ? c.tooltip : c.description);
        }
        for (QWidget* window : windows())
            for (QToolButton* button : window->findChildren<QToolButton*>()) {
                QCOMPARE(button->focusPolicy(), Qt::NoFocus);
                QVERIFY2(!button->text().contains(QLatin1Char('&')), qPrintable(button->text()));
            }
    }

    // The program draws with the font it brings, whatever the system has;
    // the runs with the system's fonts hidden prove it needs no other.
    void onlyTheBundledFont()
    {
        QFont font = QApplication::font();
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma"));
        QCOMPARE(font.pointSize(), 8);
        font.setBold(true);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Tahoma"));
        // Bold must read as bold where it is drawn: clearly more ink than
        // the regular weight at this scale (emboldened Tahoma has a quarter
        // more at 200 % and half more at 100 %; a bold face whose outline is
        // no heavier has the same).
        const qreal ratio = form1().devicePixelRatio();
        const auto ink = [ratio](const QFont& face) {
            QImage image((QSizeF(120, 16) * ratio).toSize(), QImage::Format_Grayscale8);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(face);
            painter.drawText(QRect(0, 0, 120, 16), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Enchant rate: Record"));
            painter.end();
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += 255 - image.pixelColor(x, y).value();
            return sum;
        };
        const double heavier = double(ink(font)) / double(ink(QApplication::font()));
        QVERIFY2(heavier >= 1.2, qPrintable(QString::number(heavier)));
        // Hidden, every family the database still names (its generic
        // aliases) comes down to the bundled one.
        if (system_fonts_hidden())
            for (const QString& other : QFontDatabase::families())
                QCOMPARE(QFontInfo(QFont(other)).family(), QStringLiteral("Tahoma"));
    }

    // Every window, the odds and auto-run windows included, by a row each: its object
    // name, title and role for screen readers, and its layout with the font
    // and scale at hand (tests/support/layout.h).
    void everyWindow_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("role");
        QTest::newRow("main") << Window::Main << QStringLiteral("Form1")
                              << QStringLiteral("Korvex " KORVEX_VERSION_SHORT
                                                " • Enchant Simulator • by brannox")
                              << int(QAccessible::Window);
        QTest::newRow("main, finding")
            << Window::Finding << QStringLiteral("Form1")
            << QStringLiteral("Korvex " KORVEX_VERSION_SHORT " • Enchant Simulator • by brannox")
            << int(QAccessible::Window);
        QTest::newRow("status") << Window::Status << QStringLiteral("Form2")
                                << QStringLiteral("Korvex • Status") << int(QAccessible::Dialog);
        QTest::newRow("settings") << Window::Settings << QStringLiteral("Form3")
                                  << QStringLiteral("Korvex • Settings")
                                  << int(QAccessible::Dialog);
        QTest::newRow("odds") << Window::Odds << QStringLiteral("oddsWindow")
                              << QStringLiteral("Korvex • Odds") << int(QAccessible::Dialog);
        QTest::newRow("auto-run") << Window::AutoRun << QStringLiteral("autoRunWindow")
                                  << QStringLiteral("Korvex • Auto-run")
                                  << int(QAccessible::Dialog);
    }
    void everyWindow()
    {
        QFETCH(Window, window);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(int, role);
        QWidget& shown = this->window(window);
        QCOMPARE(shown.objectName(), name);
        QCOMPARE(shown.windowTitle(), title);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&shown);
        QVERIFY(iface);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), title);
        tests::check_layout(shown);
    }

    // At 100 %, 150 % and 200 % every button icon and the pointer come from
    // an image drawn for that scale, never from a smaller one scaled up.
    void crispAtEveryScale()
    {
        const qreal ratio = form1().devicePixelRatio();
        for (QWidget* window : windows())
            for (QToolButton* button : window->findChildren<QToolButton*>()) {
                if (button->icon().isNull())
                    continue; // the spin control's arrows are drawn
                const QSize device = (QSizeF(button->iconSize()) * ratio).toSize();
                QVERIFY2(button->icon().availableSizes().contains(device),
                         qPrintable(button->objectName()));
                QCOMPARE(button->icon().pixmap(button->iconSize(), ratio).size(), device);
            }
        const QPixmap pointer = form1().cursor().pixmap();
        QCOMPARE(pointer.deviceIndependentSize(), QSizeF(32, 32));
        QCOMPARE(pointer.devicePixelRatio(), ratio);
        QCOMPARE(form1().cursor().hotSpot(), QPoint(0, 0));
    }

    // The refusal box keeps its sentence on one line at every scale.
    void refusalTextOnOneLine()
    {
        QWidget& form3 = shell->form3();
        open(form3, "Btn_Settings");
        type(control<QLineEdit>(form3, "Edit3"), QStringLiteral("5"));
        type(control<QLineEdit>(form3, "Edit4"), QStringLiteral("4"));
        const QString text =
            QStringLiteral("Safe enchant cannot be higher than max enchant, duh! ~:)");
        int lines = 0;
        QTimer::singleShot(0, &form3, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->text() == text)
                    lines = label->height() / label->fontMetrics().lineSpacing();
            QTest::keyClick(box, Qt::Key_Return);
        });
        click(form3, "Btn_OK");
        QCOMPARE(lines, 1);
    }

    // A screen reader reads each bar's value and is offered nothing to do
    // with a bar (the windows' roles and titles: everyWindow).
    void screenReaders()
    {
        QTest::keyClick(log(), Qt::Key_Space); // 6% of the way to +16
        struct Case {
            QWidget* widget;
            QAccessible::Role role;
            QString value;
            QString description;
        };
        QWidget& form3 = shell->form3();
        form3.show(); // fills the previews
        const Case cases[] = {
            {control<QProgressBar>(form1(), "ProgressBar1"), QAccessible::ProgressBar,
             QStringLiteral("6%"), QStringLiteral("6%")},
            {control<QProgressBar>(form3, "ProgressBar1"), QAccessible::ProgressBar,
             QStringLiteral("67%"), QStringLiteral("67%")},
            {control<QProgressBar>(form3, "ProgressBar2"), QAccessible::ProgressBar,
             QStringLiteral("18%"),
             QStringLiteral("18%, The safe level as a share of the maximum level")},
        };
        for (const Case& c : cases) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.widget);
            QVERIFY(iface);
            QCOMPARE(iface->role(), c.role);
            QCOMPARE(offered_actions(*iface), QStringList());
            QVERIFY(iface->state().readOnly);
            QCOMPARE(iface->text(QAccessible::Value), c.value);
            QCOMPARE(iface->text(QAccessible::Description), c.description);
        }
    }

    // The box may leave another window active (some window managers do);
    // the settings window takes the activation and its field's focus back,
    // so the next Enter is OK again and never a press.
    void refusalGivesTheFocusBack()
    {
        QWidget& form3 = shell->form3();
        open(form3, "Btn_Settings");
        auto* edit3 = control<QLineEdit>(form3, "Edit3");
        auto* edit4 = control<QLineEdit>(form3, "Edit4");
        type(edit3, QStringLiteral("5"));
        edit4->setFocus();
        type(edit4, QStringLiteral("4"));
        int boxes = 0;
        shell->form3().message_box().set_handler([&](QWidget*, const QString&, const QString&) {
            ++boxes;
            activate(form1());
        });

        QTest::keyClick(edit4, Qt::Key_Return);
        QCOMPARE(boxes, 1);
        QTRY_COMPARE(QApplication::activeWindow(), &form3);
        QTRY_COMPARE(QApplication::focusWidget(), edit4);
        QCOMPARE(edit4->text(), QStringLiteral("4"));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(boxes, 2);
        QCOMPARE(form1().state().total_count, 0);
        QTRY_COMPARE(QApplication::focusWidget(), edit4);
        type(edit4, QStringLiteral("5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!form3.isVisible());
        QCOMPARE(form1().state().max_enchant, 5);
        QCOMPARE(form1().state().total_count, 0);
    }
};

} // namespace

QTEST_MAIN(SeenAndReached)
#include "seen_and_reached_test.moc"
