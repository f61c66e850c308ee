#include "ui/Unit1.h"

#include "ui/Accessible.h"
#include "ui/Colors.h"
#include "ui/GroupFrame.h"
#include "ui/Keys.h"
#include "ui/LogSave.h"
#include "ui/Look.h"
#include "ui/Pointers.h"
#include "ui/log/FindBar.h"
#include "ui/log/LogView.h"

#include "korvex/version.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace korvex {
namespace {

// The window as designed; the find bar adds a row below it while it shows,
// so no control ever moves.
constexpr QSize designed_size(519, 218);
constexpr QRect find_bar_place(8, 216, 503, 24);

QAction* window_action(QWidget& window, const char* name, const QString& text,
                       const QList<QKeySequence>& keys)
{
    auto* action = new QAction(text, &window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setShortcutVisibleInContextMenu(true);
    window.addAction(action);
    return action;
}

} // namespace

TForm1::TForm1(TRandom& random, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      random_(random)
{
    // Qt names a window by its title already; only the role is missing.
    ui::serve_accessible<TForm1>([](TForm1* window) -> QAccessibleInterface* {
        return new QAccessibleWidget(window, QAccessible::Window);
    });
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Korvex " KORVEX_VERSION_SHORT
                                  " \u2022 Enchant Simulator \u2022 by brannox"));
    setFixedSize(designed_size);

    GroupBox1 = new ui::GroupFrame(this, "GroupBox1", QStringLiteral("Enchant Simulator"),
                                   QRect(6, 3, 507, 210));

    log_view_ = new ui::LogView(GroupBox1);
    log_view_->setObjectName(QStringLiteral("RichEdit1"));
    log_view_->setGeometry(10, 17, 487, 165);
    log_view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_view_->setLayoutDirection(Qt::LeftToRight);
    log_view_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    log_view_->setFocusPolicy(Qt::StrongFocus);
    log_view_->installEventFilter(this);

    ProgressBar1 = ui::small_progress_bar(GroupBox1, "ProgressBar1", QRect(10, 192, 77, 10));

    Btn_Enchant = ui::flat_button(GroupBox1, "Btn_Enchant", QStringLiteral("Enchant"),
                                  QStringLiteral("enchant"), QRect(92, 185, 73, 22));
    QFont bold = Btn_Enchant->font();
    bold.setBold(true);
    Btn_Enchant->setFont(bold);
    Btn_Clear = ui::flat_button(GroupBox1, "Btn_Clear", QStringLiteral("Clear"),
                                QStringLiteral("clear"), QRect(171, 185, 73, 22));
    Btn_Status = ui::flat_button(GroupBox1, "Btn_Status", QStringLiteral("Status"),
                                 QStringLiteral("status"), QRect(249, 185, 75, 22));
    Btn_Settings = ui::flat_button(GroupBox1, "Btn_Settings", QStringLiteral("Settings"),
                                   QStringLiteral("settings"), QRect(336, 185, 75, 22));
    Btn_Exit = ui::flat_button(GroupBox1, "Btn_Exit", QStringLiteral("Exit"),
                               QStringLiteral("exit"), QRect(424, 185, 73, 22));

    // For screen readers; the buttons read their captions. The bar keeps its
    // tooltip, the percentage, as its description.
    log_view_->setAccessibleName(QStringLiteral("Enchant log"));
    log_view_->setAccessibleDescription(QStringLiteral("Press Enter or Space to enchant"));
    ProgressBar1->setAccessibleName(QStringLiteral("Progress to the maximum level"));

    connect(Btn_Enchant, &QToolButton::clicked, this, &TForm1::Btn_EnchantClick);
    connect(Btn_Clear, &QToolButton::clicked, this, &TForm1::Btn_ClearClick);
    connect(Btn_Status, &QToolButton::clicked, this, &TForm1::statusRequested);
    connect(Btn_Settings, &QToolButton::clicked, this, &TForm1::settingsRequested);
    connect(Btn_Exit, &QToolButton::clicked, this, &TForm1::Btn_ExitClick);

    // Enter and Space press Enchant through the log, which keeps the focus;
    // the button only tells them.
    Btn_Enchant->setToolTip(ui::caption_with_key(Btn_Enchant->text(), QKeySequence(Qt::Key_Enter)));
    // Keys for the buttons that Enter and Space do not reach.
    ui::bind_keys(*this, *Btn_Clear, {QKeySequence(Qt::CTRL | Qt::Key_L)});
    ui::bind_keys(*this, *Btn_Status, {QKeySequence(Qt::CTRL | Qt::Key_I)});
    ui::bind_keys(
        *this, *Btn_Settings,
        ui::standard_keys(QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma)));
    ui::bind_keys(*this, *Btn_Exit,
                  ui::standard_keys(QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q)));

    // The odds window opens from the keyboard and from the context menus of
    // the log and the bar, so the window's controls stay as they are.
    Action_Odds = new QAction(QStringLiteral("Odds\u2026"), this);
    Action_Odds->setObjectName(QStringLiteral("Action_Odds"));
    Action_Odds->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Action_Odds->setShortcutContext(Qt::WindowShortcut);
    Action_Odds->setShortcutVisibleInContextMenu(true);
    addAction(Action_Odds);
    log_view_->addAction(Action_Odds);
    ProgressBar1->addAction(Action_Odds);
    ProgressBar1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(Action_Odds, &QAction::triggered, this, &TForm1::oddsRequested);

    find_bar_ = new ui::FindBar(*log_view_, this);
    find_bar_->setGeometry(find_bar_place);
    Action_Find =
        window_action(*this, "Action_Find", QStringLiteral("Find\u2026"),
                      ui::standard_keys(QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F)));
    Action_FindNext =
        window_action(*this, "Action_FindNext", QStringLiteral("Find Next"),
                      ui::standard_keys(QKeySequence::FindNext, QKeySequence(Qt::Key_F3)));
    Action_FindPrevious = window_action(
        *this, "Action_FindPrevious", QStringLiteral("Find Previous"),
        ui::standard_keys(QKeySequence::FindPrevious, QKeySequence(Qt::SHIFT | Qt::Key_F3)));
    Action_SaveLog =
        window_action(*this, "Action_SaveLog", QStringLiteral("Save Log\u2026"),
                      ui::standard_keys(QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S)));
    Action_ExportClimbs =
        window_action(*this, "Action_ExportClimbs", QStringLiteral("Export Climbs\u2026"),
                      {QKeySequence(Qt::CTRL | Qt::Key_E)});
    log_view_->insertAction(Action_Odds, Action_Find);
    log_view_->insertAction(Action_Odds, Action_SaveLog);
    log_view_->insertAction(Action_Odds, Action_ExportClimbs);
    connect(Action_Find, &QAction::triggered, this, [this] { show_find_bar(true); });
    // F3 and Shift+F3 open the bar if need be, and leave the field's text as it is.
    connect(Action_FindNext, &QAction::triggered, this, [this] {
        if (find_bar_->isHidden())
            show_find_bar(true);
        find_bar_->find_next();
    });
    connect(Action_FindPrevious, &QAction::triggered, this, [this] {
        if (find_bar_->isHidden())
            show_find_bar(true);
        find_bar_->find_previous();
    });
    // Escape closes the bar from anywhere in the window, only while it shows.
    QAction* close_find = window_action(*this, "Action_FindClose", QStringLiteral("Close Find"),
                                        {QKeySequence(Qt::Key_Escape)});
    // Not in the tool windows, where Qt offers this window's keys too:
    // their own Escape (auto-run's Stop) and this would be ambiguous there,
    // and neither would act.
    close_find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    close_find->setEnabled(false);
    connect(close_find, &QAction::triggered, find_bar_, &ui::FindBar::close_bar);
    connect(find_bar_, &ui::FindBar::closed, this, [this, close_find] {
        close_find->setEnabled(false);
        show_find_bar(false);
    });
    connect(Action_SaveLog, &QAction::triggered, this, &TForm1::Action_SaveLogExecute);
    connect(Action_ExportClimbs, &QAction::triggered, this, &TForm1::exportClimbsRequested);
    Action_AutoRun = window_action(*this, "Action_AutoRun", QStringLiteral("Auto-run\u2026"),
                                   {QKeySequence(Qt::Key_F5)});
    connect(Action_AutoRun, &QAction::triggered, this, &TForm1::autoRunRequested);
    Action_Rules = window_action(*this, "Action_Rules", QStringLiteral("Rules\u2026"),
                                 {QKeySequence(Qt::CTRL | Qt::Key_K)});
    log_view_->insertAction(Action_Odds, Action_Rules);
    connect(Action_Rules, &QAction::triggered, this, &TForm1::rulesRequested);
    Action_Records = window_action(*this, "Action_Records", QStringLiteral("Records\u2026"),
                                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)});
    log_view_->insertAction(Action_Odds, Action_Records);
    connect(Action_Records, &QAction::triggered, this, &TForm1::recordsRequested);
    connect(log_view_, &ui::LogView::copyRefused, this, [this] {
        if (message_box_.ask(this, QStringLiteral("The selection is too large to copy: more than "
                                                  "a gigabyte of text. Save the log to a file "
                                                  "instead?")))
            Action_SaveLogExecute();
    });

    setFocusProxy(log_view_);
    FormCreate();
    ui::centre_on_screen(*this);
}

void TForm1::FormCreate()
{
    QPalette palette = log_view_->palette();
    palette.setColor(QPalette::Base, ui::qcolor(colors::log_background));
    palette.setColor(QPalette::Text, ui::qcolor(colors::gray));
    log_view_->setPalette(palette);

    // state_ starts from its defaults as a member.
    show_progress(0);
    state_.opening_text_shown = true;
    entrancemsg(*log_view_);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm1::FormShow()
{
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(GroupBox1),
                            static_cast<QWidget*>(log_view_), static_cast<QWidget*>(ProgressBar1)})
        ui::use_custom_pointer(*widget);
    log_view_->setFocus();
}

void TForm1::show_progress(int percent)
{
    // The bar shows values past its range as full; its hint reads the bar.
    ProgressBar1->setValue(std::clamp(percent, ProgressBar1->minimum(), ProgressBar1->maximum()));
    ProgressBar1->setToolTip(QString::number(ProgressBar1->value()) + QLatin1Char('%'));
}

std::uint16_t TForm1::press()
{
    const std::uint16_t before = state_.enchant_level;
    enchant_press(state_, *log_view_, random_);
    if (press_hook_)
        press_hook_(before, state_);
    return before;
}

void TForm1::Btn_EnchantClick()
{
    press();
    show_progress(progress_percent(state_));
    Q_EMIT pressesMade();
}

std::uint64_t TForm1::press_batch(std::uint64_t count, TAutoRun& run)
{
    std::uint64_t made = 0;
    log_view_->hold_updates();
    while (made < count && !run.done()) {
        const std::uint16_t before = press();
        run.press(before, state_);
        ++made;
    }
    log_view_->release_updates();
    show_progress(progress_percent(state_));
    Q_EMIT pressesMade();
    return made;
}

void TForm1::restart_session()
{
    log_view_->clear_log();
    state_.reset_counters();
    state_.enchant_level = 0;
    state_.opening_text_shown = true;
    entrancemsg(*log_view_);
    show_progress(progress_percent(state_));
}

void TForm1::refresh_progress() { show_progress(progress_percent(state_)); }

void TForm1::show_find_bar(bool shown)
{
    if (shown) {
        setFixedSize(designed_size.width(), find_bar_place.bottom() + 1 + 4);
        find_bar_->start();
        findChild<QAction*>(QStringLiteral("Action_FindClose"))->setEnabled(true);
        return;
    }
    // Escape or the close button: the log takes the keys again, so Enter
    // and Space press Enchant.
    setFixedSize(designed_size);
    log_view_->setFocus();
}

void TForm1::Action_SaveLogExecute()
{
    ui::save_log(this, log_view_->history(), save_dialog_, message_box_);
}

void TForm1::Btn_ClearClick() { log_view_->clear_log(); }

void TForm1::Btn_ExitClick() { close(); }

void TForm1::closeEvent(QCloseEvent* event)
{
    // The main window's end is the program's end, even with a tool window
    // still open.
    event->accept();
    QCoreApplication::quit();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == log_view_ && event->type() == QEvent::KeyPress)
        return RichEdit1KeyPress(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// Enter and Space press Enchant, but only on their own: with Shift, Ctrl, Alt
// or Meta held they are some other command's keys, never a press. Every other
// character typed into the log is swallowed. Keys that type nothing (arrows,
// Page Up, ...) and copying a selection still reach the view. Returns whether
// the key was consumed.
bool TForm1::RichEdit1KeyPress(const QKeyEvent& key)
{
    if (key.matches(QKeySequence::Copy) || key.matches(QKeySequence::SelectAll))
        return false;
    const int code = key.key();
    const bool alone = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (alone && (code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_Space)) {
        Btn_Enchant->click();
        return true;
    }
    return !key.text().isEmpty();
}

} // namespace korvex
