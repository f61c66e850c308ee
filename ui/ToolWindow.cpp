#include "ui/ToolWindow.h"

#include "ui/Accessible.h"
#include "ui/Look.h"
#include "ui/MessageBox.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QShowEvent>

namespace korvex::ui {

ToolWindow::ToolWindow(QWidget* parent, const char* name, const QString& caption, const QSize& size)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Qt names a window by its title already; only the role is missing.
    serve_accessible<ToolWindow>([](ToolWindow* window) -> QAccessibleInterface* {
        return new QAccessibleWidget(window, QAccessible::Dialog);
    });
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(caption);
    setFixedSize(size);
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
    if (!event->spontaneous())
        FormShow();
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
