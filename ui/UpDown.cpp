#include "ui/UpDown.h"

#include "engine/text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvex::ui {
namespace {

QToolButton* arrow(QWidget* parent, Qt::ArrowType type)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(type);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

} // namespace

UpDown::UpDown(QWidget* parent, QLineEdit& buddy, int minimum, int maximum)
    : QWidget(parent), buddy_(buddy), up_(arrow(this, Qt::UpArrow)),
      down_(arrow(this, Qt::DownArrow)), minimum_(minimum), maximum_(maximum), position_(minimum)
{
    up_->setObjectName(QStringLiteral("UpArrow"));
    down_->setObjectName(QStringLiteral("DownArrow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);

    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    buddy_.installEventFilter(this);
}

void UpDown::step(int delta)
{
    // Like a native spin control, start from the number in the field when it
    // holds one, else from where the control stood last.
    const std::u16string text = buddy_.text().toStdU16String();
    position_ = std::clamp(read_decimal(text).value_or(position_) + delta, minimum_, maximum_);
    const QString shown = QString::number(position_);
    if (buddy_.text() != shown)
        buddy_.setText(shown);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace korvex::ui
