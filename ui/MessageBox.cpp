#include "ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace korvex::ui {
namespace {

void show_modal(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace

MessageBox::MessageBox() : handler_(show_modal) {}

void MessageBox::show(QWidget* parent, const QString& text) const
{
    handler_(parent, QApplication::applicationName(), text);
}

} // namespace korvex::ui
