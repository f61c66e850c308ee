#include "ui/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace korvex::ui {
namespace {

void show_modal(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    // The box wraps any text wider than half the screen, which at 200 % on
    // an ordinary screen leaves the end of a short sentence alone on a line.
    // The texts are one sentence each: keep them on one line.
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->text() == text)
            label->setMinimumWidth(
                label->fontMetrics().boundingRect(QRect(), Qt::TextSingleLine, text).width() + 1);
    box.exec();
}

} // namespace

MessageBox::MessageBox() : handler_(show_modal) {}

void MessageBox::show(QWidget* parent, const QString& text) const
{
    handler_(parent, QApplication::applicationName(), text);
}

} // namespace korvex::ui
