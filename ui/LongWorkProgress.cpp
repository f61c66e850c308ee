#include "ui/LongWorkProgress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvex::ui {

LongWorkProgress::LongWorkProgress(QWidget* owner, const QString& title)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint | Qt::WindowDoesNotAcceptFocus),
      bar_(new QProgressBar(this)), text_(new QLabel(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("LongWorkProgress"));
    // Escape in the owner cancels; Cancel answers a click.
    setAttribute(Qt::WA_ShowWithoutActivating);
    cancel_->setFocusPolicy(Qt::NoFocus);
    setWindowTitle(title);
    auto* caption = new QLabel(title, this);
    caption->setObjectName(QStringLiteral("LongWorkTitle"));
    bar_->setObjectName(QStringLiteral("LongWorkBar"));
    bar_->setAccessibleName(title);
    bar_->setTextVisible(false);
    text_->setObjectName(QStringLiteral("LongWorkText"));
    cancel_->setObjectName(QStringLiteral("Btn_Cancel"));
    cancel_->setToolTip(QStringLiteral("Cancel (Esc)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(bar_);
    layout->addWidget(text_);
    layout->addWidget(cancel_, 0, Qt::AlignRight);
    setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    connect(cancel_, &QPushButton::clicked, this, &LongWorkProgress::cancelled);
}

void LongWorkProgress::show_progress(const LongWork::Progress& progress)
{
    if (progress.fraction < 0) {
        bar_->setRange(0, 0); // busy: nobody can tell how far
    } else {
        bar_->setRange(0, 1000);
        bar_->setValue(static_cast<int>(std::min(progress.fraction, 1.0) * 1000));
    }
    text_->setText(progress.text);
    text_->setVisible(!progress.text.isEmpty());
}

void LongWorkProgress::showEvent(QShowEvent* event)
{
    // Over the middle of the window it works for, where the eye is.
    if (const QWidget* owner = parentWidget()) {
        adjustSize();
        const QRect frame = owner->window()->frameGeometry();
        move(frame.center() - rect().center());
    }
    QWidget::showEvent(event);
}

void LongWorkProgress::changeEvent(QEvent* event)
{
    // Where the platform activates it all the same, the activation goes
    // straight back, so Enter and Space press on.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && parentWidget())
        parentWidget()->window()->activateWindow();
    QWidget::changeEvent(event);
}

void LongWorkProgress::closeEvent(QCloseEvent* event)
{
    // The close box cancels; the job closes the window once it has ended.
    event->ignore();
    Q_EMIT cancelled();
}

} // namespace korvex::ui
