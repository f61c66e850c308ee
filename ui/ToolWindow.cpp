#include "ui/ToolWindow.h"

#include "ui/Accessible.h"
#include "ui/Look.h"
#include "ui/MessageBox.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace korvex::ui {

ToolWindow::ToolWindow(QWidget* parent, const char* name, const QString& caption, const QSize& size,
                       Sizing sizing)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      sizing_(sizing)
{
    // Qt names a window by its title already; only the role is missing.
    serve_accessible<ToolWindow>([](ToolWindow* window) -> QAccessibleInterface* {
        return new QAccessibleWidget(window, QAccessible::Dialog);
    });
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    if (sizing == Sizing::Fixed)
        setFixedSize(size);
    else
        resize(size);
    centre_on_screen(*this);

    // Escape closes every tool window, as it does a dialog.
    close_action_ = new QAction(this);
    close_action_->setObjectName(QStringLiteral("CloseKeys"));
    close_action_->setShortcut(QKeySequence::Cancel);
    close_action_->setShortcutContext(Qt::WindowShortcut);
    addAction(close_action_);
    connect(close_action_, &QAction::triggered, this, [this] { Btn_CloseClick(); });
}

void ToolWindow::present()
{
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
    activateWindow();
}

void ToolWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window system's own show (after un-minimising, say) is no new opening.
    if (event->spontaneous())
        return;
    if (sizing_ == Sizing::FitsScreen)
        fit_to_screen();
    FormShow();
}

void ToolWindow::fit_to_screen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                   outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // Before the first showing the frame is not known: room is left for a
    // title bar and borders as window managers commonly draw them, and for
    // the title bar below the window too, as some managers put the window
    // itself where it was asked to be and others its frame.
    QMargins reserve = frame;
    if (outer == inner) {
        frame = QMargins(4, 30, 4, 4);
        reserve = frame + QMargins(0, 0, 0, frame.top());
    }
    resize(size().boundedTo(available.size().shrunkBy(reserve)));
    QRect framed = geometry().marginsAdded(reserve);
    if (!available.contains(framed)) {
        framed.moveCenter(available.center());
        framed.moveTopLeft(QPoint(std::max(framed.left(), available.left()),
                                  std::max(framed.top(), available.top())));
        // Placed by its inside, which the frame goes around.
        setGeometry(QRect(framed.topLeft() + QPoint(frame.left(), frame.top()), size()));
    }
}

void ToolWindow::closeEvent(QCloseEvent* event)
{
    // The close box only hides, like the Close button.
    Btn_CloseClick();
    event->accept();
}

void ToolWindow::show_refusal(MessageBox& box, const QString& message)
{
    QWidget* field = focusWidget();
    box.show(this, message);
    come_back(field);
}

bool ToolWindow::ask(MessageBox& box, const QString& question)
{
    QWidget* field = focusWidget();
    const bool yes = box.ask(this, question);
    come_back(field);
    return yes;
}

// Some window managers hand the activation to the main window once a box has
// gone, where the user's next Enter would be a press. The user was here:
// come back, to the field they were in.
void ToolWindow::come_back(QWidget* field)
{
    raise();
    activateWindow();
    if (field)
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace korvex::ui
