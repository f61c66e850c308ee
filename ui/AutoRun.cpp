#include "ui/AutoRun.h"

#include "ui/GroupFrame.h"
#include "ui/Keys.h"
#include "ui/ListKeys.h"
#include "ui/Look.h"
#include "ui/Pointers.h"
#include "ui/Unit1.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace korvex::ui {
namespace {

// The work a full-speed batch aims at: short enough that the windows paint
// some 50 frames a second between batches and a key waits at most a slice,
// long enough that a batch's one refresh of the windows (the odds window's
// chart and figures above all) is small beside its presses.
constexpr qint64 slice_ns = 16'000'000;
constexpr std::uint64_t smallest_batch = 1'000;
constexpr std::uint64_t largest_batch = 100'000'000;
// A paced run looks for presses due at about the display's rate.
constexpr int paced_tick_ms = 15;
// The progress line is rewritten a few times a second, slowly enough to read.
constexpr qint64 text_every_ms = 200;

QString never_there() { return QStringLiteral("The settings never get the item there"); }

QString grouped(std::uint64_t value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qulonglong{value});
}

QString speed_text(double per_second)
{
    if (per_second >= 1e6)
        return QStringLiteral("%1 M a second").arg(per_second / 1e6, 0, 'f', 1);
    return grouped(static_cast<std::uint64_t>(std::llround(per_second))) +
           QStringLiteral(" a second");
}

QString duration_text(double seconds)
{
    if (seconds < 10)
        return QStringLiteral("%1 s").arg(seconds, 0, 'f', 1);
    const auto whole = static_cast<std::uint64_t>(std::llround(seconds));
    if (whole < 60)
        return QStringLiteral("%1 s").arg(whole);
    if (whole < 3600)
        return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString presses_text(std::uint64_t presses)
{
    return grouped(presses) +
           (presses == 1 ? QStringLiteral(" press") : QStringLiteral(" presses"));
}

QLineEdit* number_field(QWidget* parent, const char* name, const QRect& geometry, int digits)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    edit->setMaxLength(digits);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QComboBox* choice(QWidget* parent, const char* name, const QStringList& items,
                  const QRect& geometry)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setGeometry(geometry);
    // Enter in the open list picks, and must not start the run as well.
    keep_keys_in_list(*box);
    return box;
}

// The goal list's order.
constexpr TAutoRunGoal goals[] = {TAutoRunGoal::level, TAutoRunGoal::maximum, TAutoRunGoal::presses,
                                  TAutoRunGoal::climbs};

} // namespace

AutoRunWindow::AutoRunWindow(TForm1& form1, QWidget* parent)
    : ToolWindow(parent, "autoRunWindow", QStringLiteral("Korvex \u2022 Auto-run"),
                 QSize(300, 146)),
      form1_(form1)
{
    auto* group =
        new GroupFrame(this, "autoRunGroup", QStringLiteral("Auto-run"), QRect(7, 2, 286, 112));
    QLabel* goal_caption =
        fitted_label(group, "goalCaption", QStringLiteral("Run:"), QRect(10, 20, 40, 13), true);
    goal_ = choice(group, "goal",
                   {QStringLiteral("Until +N"), QStringLiteral("Until the maximum"),
                    QStringLiteral("N presses"), QStringLiteral("N climbs")},
                   QRect(55, 16, 150, 21));
    goal_->setCurrentIndex(2);
    count_ = number_field(group, "count", QRect(210, 16, 66, 21), 10);
    count_->setText(QStringLiteral("1000000"));

    QLabel* speed_caption =
        fitted_label(group, "speedCaption", QStringLiteral("Speed:"), QRect(10, 47, 40, 13), true);
    speed_ =
        choice(group, "speed", {QStringLiteral("As fast as possible"), QStringLiteral("Paced")},
               QRect(55, 43, 150, 21));
    per_second_ = number_field(group, "perSecond", QRect(210, 43, 46, 21), 8);
    per_second_->setText(QStringLiteral("10"));
    per_second_caption_ = fitted_label(group, "perSecondCaption", QStringLiteral("/s"),
                                       QRect(259, 47, 17, 13), false);

    progress_ = small_progress_bar(group, "progress", QRect(10, 72, 266, 12));
    progress_->setCursor(Qt::ArrowCursor);
    progress_text_ = new QLabel(group);
    progress_text_->setObjectName(QStringLiteral("progressText"));
    progress_text_->setGeometry(10, 90, 266, 13);

    start_button_ = flat_button(this, "start", QStringLiteral("Start"), QStringLiteral("enchant"),
                                QRect(7, 118, 66, 22));
    stop_button_ = flat_button(this, "stop", QStringLiteral("Stop"), QStringLiteral("exit"),
                               QRect(77, 118, 66, 22));
    replay_button_ = flat_button(this, "replay", QStringLiteral("Replay"), QStringLiteral("reset"),
                                 QRect(147, 118, 70, 22));
    close_button_ = flat_button(this, "Btn_Close", QStringLiteral("Close"), QStringLiteral("close"),
                                QRect(220, 118, 73, 22));

    // For screen readers; the buttons read their captions, the line its text.
    // A list reads its choice as its name; what it chooses is its
    // description, as in the find bar, and its caption labels it.
    goal_caption->setBuddy(goal_);
    speed_caption->setBuddy(speed_);
    goal_->setAccessibleDescription(QStringLiteral("Run until"));
    speed_->setAccessibleDescription(QStringLiteral("Speed"));
    per_second_->setAccessibleName(QStringLiteral("Presses a second"));
    progress_->setAccessibleName(QStringLiteral("Auto-run progress"));

    connect(start_button_, &QToolButton::clicked, this, [this] { start(); });
    connect(stop_button_, &QToolButton::clicked, this, &AutoRunWindow::stop);
    connect(replay_button_, &QToolButton::clicked, this, &AutoRunWindow::replay);
    // Closing ends a run too, as no Stop would be in sight.
    connect(close_button_, &QToolButton::clicked, this, [this] {
        stop();
        hide();
    });
    connect(goal_, &QComboBox::currentIndexChanged, this, &AutoRunWindow::goal_changed);
    connect(speed_, &QComboBox::currentIndexChanged, this, [this] { show_running(running()); });
    connect(&ticks_, &QTimer::timeout, this, &AutoRunWindow::batch);

    // F5, which opens this window, is the main window's: Qt offers a window's
    // keys in its tool windows too, and bound here as well it would be
    // ambiguous and do nothing.
    bind_keys(*this, *start_button_, {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    bind_keys(*this, *replay_button_, {QKeySequence(Qt::CTRL | Qt::Key_F5)},
              QStringLiteral("Start the session over from its seed: the log, the counters and "
                             "the level from the start, the settings as they are"));
    // Escape stops a run, and closes the window when none is going.
    stop_button_->setToolTip(caption_with_key(stop_button_->text(), close_action()->shortcut()));
    close_button_->setToolTip(caption_with_key(close_button_->text(), close_action()->shortcut()));

    goal_changed();
    show_running(false);
}

void AutoRunWindow::FormShow()
{
    use_custom_pointer(*this);
    // The first time, below the main window where the screen has room for
    // it, so the log stays in sight while a run fills it.
    if (!placed_) {
        placed_ = true;
        const QWidget& main = *parentWidget();
        const QRect frame = main.frameGeometry();
        const int title = frame.height() - main.height();
        const QPoint corner(frame.center().x() - width() / 2, frame.bottom() + 1 + title / 2);
        if (main.screen()->availableGeometry().contains(QRect(corner, size() + QSize(0, title))))
            move(corner);
    }
    // The count is what one changes most: typing replaces it.
    if (!running()) {
        count_->setFocus();
        count_->selectAll();
    }
}

void AutoRunWindow::Btn_CloseClick()
{
    if (running())
        stop();
    else
        hide();
}

void AutoRunWindow::replay()
{
    // A run the user set going would be thrown away with the session, and
    // Ctrl+F5 is one key from F5: a run's work goes only when they say so.
    // The run goes on meanwhile.
    if (running() &&
        !ask(message_box_,
             QStringLiteral("Stop the run and start the session over from its seed?")))
        return;
    stop();
    Q_EMIT replayRequested();
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_text_->setText(QStringLiteral("The session started over from its seed"));
}

void AutoRunWindow::goal_changed()
{
    const TAutoRunGoal goal = goals[std::max(goal_->currentIndex(), 0)];
    count_->setEnabled(goal != TAutoRunGoal::maximum && !running());
    switch (goal) {
    case TAutoRunGoal::level: count_->setAccessibleName(QStringLiteral("Level to reach")); break;
    case TAutoRunGoal::maximum: count_->setAccessibleName(QStringLiteral("Count")); break;
    case TAutoRunGoal::presses: count_->setAccessibleName(QStringLiteral("Presses")); break;
    case TAutoRunGoal::climbs: count_->setAccessibleName(QStringLiteral("Climbs")); break;
    }
}

std::optional<TAutoRunPlan> AutoRunWindow::plan_shown() const
{
    TAutoRunPlan plan;
    plan.goal = goals[std::max(goal_->currentIndex(), 0)];
    if (plan.goal == TAutoRunGoal::maximum)
        return plan;
    bool ok = false;
    plan.count = count_->text().toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return plan;
}

std::optional<std::uint64_t> AutoRunWindow::pace_shown() const
{
    if (speed_->currentIndex() == 0)
        return 0;
    bool ok = false;
    const std::uint64_t pace = per_second_->text().toULongLong(&ok);
    if (!ok || pace == 0)
        return std::nullopt;
    return pace;
}

bool AutoRunWindow::start()
{
    if (running())
        return false;
    const std::optional<TAutoRunPlan> plan = plan_shown();
    if (!plan) {
        progress_text_->setText(QStringLiteral("Type how many in the field"));
        return false;
    }
    const std::optional<std::uint64_t> pace = pace_shown();
    if (!pace) {
        progress_text_->setText(QStringLiteral("Type how many presses a second"));
        return false;
    }
    if (!reachable(*plan, form1_.state())) {
        progress_text_->setText(never_there());
        return false;
    }
    run_.emplace(*plan);
    pace_ = *pace;
    next_batch_ = smallest_batch * 10;
    clock_.start();
    shown_.start();
    show_running(true);
    show_progress();
    ticks_.setTimerType(pace_ == 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
    ticks_.start(pace_ == 0 ? 0 : paced_tick_ms);
    Q_EMIT runningChanged(true);
    return true;
}

void AutoRunWindow::stop()
{
    if (!running())
        return;
    finish(QStringLiteral("Stopped after %1").arg(presses_text(run_->presses())));
}

void AutoRunWindow::batch()
{
    if (!running())
        return;
    // Settings stored, Reset or Replay since the last batch may have put the
    // goal out of reach, and the run would press on for ever.
    if (!reachable(run_->plan(), form1_.state())) {
        finish(never_there());
        return;
    }
    // A pace faster than the machine presses falls behind rather than
    // holding the windows still to catch up: a batch never takes much more
    // than a time slice.
    std::uint64_t count = next_batch_;
    if (pace_ != 0) {
        const double seconds = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
        const std::uint64_t due = presses_due(pace_, seconds);
        count = due > run_->presses() ? std::min(due - run_->presses(), next_batch_) : 0;
    }
    if (count > 0) {
        QElapsedTimer took;
        took.start();
        const std::uint64_t made = form1_.press_batch(count, *run_);
        if (made == count) {
            const auto spent = static_cast<double>(std::max<qint64>(took.nsecsElapsed(), 1));
            const auto fitting = static_cast<std::uint64_t>(static_cast<double>(made) *
                                                            static_cast<double>(slice_ns) / spent);
            next_batch_ = std::clamp(fitting, smallest_batch, largest_batch);
        }
    }
    if (run_->done()) {
        const double seconds = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
        finish(QStringLiteral("Done: %1 in %2")
                   .arg(presses_text(run_->presses()), duration_text(seconds)));
        return;
    }
    show_progress();
}

void AutoRunWindow::show_progress()
{
    const std::optional<double> part = run_->fraction();
    if (part) {
        progress_->setRange(0, 1000);
        progress_->setValue(static_cast<int>(*part * 1000));
    } else {
        progress_->setRange(0, 0); // busy: a level may take any number of presses
    }
    if (shown_.elapsed() < text_every_ms && run_->presses() > 0)
        return;
    shown_.restart();
    const double seconds = static_cast<double>(clock_.nsecsElapsed()) / 1e9;
    QString text = presses_text(run_->presses());
    if (seconds > 0.05)
        text += QStringLiteral(", ") + speed_text(static_cast<double>(run_->presses()) / seconds);
    // Time left is worth telling only for runs long enough to wait for.
    if (const std::optional<double> left = seconds_left(*run_, seconds); left && seconds > 1)
        text += QStringLiteral(", ") + duration_text(*left) + QStringLiteral(" left");
    progress_text_->setText(text);
}

void AutoRunWindow::finish(const QString& how)
{
    ticks_.stop();
    const std::optional<double> part = run_->fraction();
    progress_->setRange(0, 1000);
    progress_->setValue(part ? static_cast<int>(*part * 1000) : (run_->done() ? 1000 : 0));
    run_.reset();
    progress_text_->setText(how);
    show_running(false);
    Q_EMIT runningChanged(false);
}

void AutoRunWindow::show_running(bool running)
{
    for (QWidget* choice : {static_cast<QWidget*>(goal_), static_cast<QWidget*>(speed_),
                            static_cast<QWidget*>(start_button_)})
        choice->setEnabled(!running);
    goal_changed();
    per_second_->setEnabled(!running && speed_->currentIndex() == 1);
    per_second_caption_->setEnabled(per_second_->isEnabled());
    stop_button_->setEnabled(running);
}

} // namespace korvex::ui
