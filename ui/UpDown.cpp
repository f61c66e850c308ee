#include "ui/UpDown.h"

#include "engine/press/text.h"
#include "ui/Accessible.h"
#include "ui/UpDownAccessible.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace korvex::ui {

UpDown::UpDown(QWidget* parent, QLineEdit& buddy, int minimum, int maximum)
    : QWidget(parent), buddy_(&buddy), minimum_(minimum), maximum_(maximum), position_(minimum)
{
    serve_accessible<UpDown>(
        [](UpDown* control) -> QAccessibleInterface* { return new UpDownAccessible(control); });
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true); // for the highlight of the arrow under the pointer
    repeat_.setSingleShot(false);
    connect(&repeat_, &QTimer::timeout, this, &UpDown::repeat);
    connect(buddy_, &QLineEdit::textChanged, this, &UpDown::buddy_changed);
    buddy_->installEventFilter(this);
}

int UpDown::position() const
{
    if (!buddy_)
        return position_;
    const std::optional<std::int32_t> shown = read_decimal(buddy_->text().toStdU16String());
    return shown ? std::clamp<int>(*shown, minimum_, maximum_) : position_;
}

void UpDown::set_position(int value)
{
    position_ = std::clamp(value, minimum_, maximum_);
    const QString shown = QString::number(position_);
    if (buddy_ && buddy_->text() != shown)
        buddy_->setText(shown);
}

void UpDown::step(int steps)
{
    // In 64 bits: a field's number plus a page may pass the top of an int.
    const long long target = static_cast<long long>(position()) + steps;
    set_position(static_cast<int>(std::clamp<long long>(target, minimum_, maximum_)));
}

QRect UpDown::rect_of(Arrow arrow) const
{
    const int middle = height() / 2;
    return arrow == Arrow::Up ? QRect(0, 0, width(), middle)
                              : QRect(0, middle, width(), height() - middle);
}

UpDown::Arrow UpDown::arrow_at(const QPoint& point) const
{
    if (rect_of(Arrow::Up).contains(point))
        return Arrow::Up;
    if (rect_of(Arrow::Down).contains(point))
        return Arrow::Down;
    return Arrow::None;
}

bool UpDown::can_step(Arrow arrow) const
{
    return isEnabled() && (arrow == Arrow::Up ? position() < maximum_ : position() > minimum_);
}

// Each arrow is drawn as the style draws an arrow tool button, pressed,
// highlighted or greyed out at the end of the range, at any scale.
void UpDown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    for (Arrow arrow : {Arrow::Up, Arrow::Down}) {
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.rect = rect_of(arrow);
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
        if (!can_step(arrow)) {
            option.state &= ~QStyle::State_Enabled;
            option.palette.setCurrentColorGroup(QPalette::Disabled);
        } else if (arrow == hovered_ && (pressed_ == Arrow::None || pressed_ == arrow)) {
            option.state |= QStyle::State_MouseOver;
        }
        const bool down = arrow == pressed_ && arrow == arrow_at(mouse_);
        option.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = down ? QStyle::SC_ToolButton : QStyle::SC_None;
        option.features = QStyleOptionToolButton::Arrow;
        option.arrowType = arrow == Arrow::Up ? Qt::UpArrow : Qt::DownArrow;
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
    }
}

// An arrow steps once when pressed, then, held, again after the style's
// delay and at its rate for as long as the pointer stays on it.
void UpDown::mousePressEvent(QMouseEvent* event)
{
    const Arrow arrow = arrow_at(event->position().toPoint());
    if (event->button() != Qt::LeftButton || arrow == Arrow::None) {
        event->ignore();
        return;
    }
    pressed_ = arrow;
    mouse_ = event->position().toPoint();
    step(arrow == Arrow::Up ? +1 : -1);
    repeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
    update();
}

void UpDown::repeat()
{
    repeat_.setInterval(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
    if (arrow_at(mouse_) == pressed_)
        step(pressed_ == Arrow::Up ? +1 : -1);
}

void UpDown::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (pressed_ != Arrow::None)
        mouse_ = point;
    hovered_ = arrow_at(point);
    update();
}

void UpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        stop_repeating();
}

void UpDown::leaveEvent(QEvent*)
{
    hovered_ = Arrow::None;
    update();
}

void UpDown::hideEvent(QHideEvent*) { stop_repeating(); }

void UpDown::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        stop_repeating();
    QWidget::changeEvent(event);
}

void UpDown::stop_repeating()
{
    repeat_.stop();
    pressed_ = Arrow::None;
    update();
}

void UpDown::wheelEvent(QWheelEvent* event)
{
    wheel(*event);
    event->accept();
}

// Whole notches only: a touchpad sends a notch in many small parts.
void UpDown::wheel(const QWheelEvent& event)
{
    wheel_delta_ += event.angleDelta().y();
    const int notches = wheel_delta_ / QWheelEvent::DefaultDeltasPerStep;
    wheel_delta_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    // A style may name no modifier for faster steps; then there are none
    // (testFlag of no flag would be true whenever no key is held).
    const auto faster = static_cast<Qt::KeyboardModifier>(
        style()->styleHint(QStyle::SH_SpinBox_StepModifier, nullptr, this));
    const bool by_page = faster != Qt::NoModifier && (event.modifiers() & faster);
    if (notches != 0)
        step(by_page ? notches * page_step : notches);
}

void UpDown::buddy_changed()
{
    update();
    QAccessibleValueChangeEvent changed(this, position());
    QAccessible::updateAccessibility(&changed);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    // Only the wheel and keys matter, and the type is asked first: the field
    // sends other events while it is being destroyed, when it is no longer a
    // QLineEdit for the QPointer to hand out.
    const bool input = event->type() == QEvent::Wheel || event->type() == QEvent::KeyPress;
    if (!input || watched != buddy_.data() || !isEnabled())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        wheel(*static_cast<QWheelEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Up: step(+1); return true;
        case Qt::Key_Down: step(-1); return true;
        case Qt::Key_PageUp: step(+page_step); return true;
        case Qt::Key_PageDown: step(-page_step); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvex::ui
