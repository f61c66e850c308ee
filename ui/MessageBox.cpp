#include "ui/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace korvex::ui {
namespace {

// The box wraps any text wider than half the screen, which at 200 % on an
// ordinary screen leaves the end of a short sentence alone on a line. The
// texts are one sentence each: keep them on one line.
void keep_on_one_line(QMessageBox& box, const QString& text)
{
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->text() == text)
            label->setMinimumWidth(
                label->fontMetrics().boundingRect(QRect(), Qt::TextSingleLine, text).width() + 1);
}

void show_modal(QWidget* parent, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    keep_on_one_line(box, text);
    box.exec();
}

bool ask_modal(QWidget* parent, const QString& caption, const QString& question)
{
    QMessageBox box(QMessageBox::NoIcon, caption, question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setObjectName(QStringLiteral("QuestionBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    keep_on_one_line(box, question);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

MessageBox::MessageBox() : handler_(show_modal), question_handler_(ask_modal) {}

void MessageBox::show(QWidget* parent, const QString& text) const
{
    handler_(parent, QApplication::applicationName(), text);
}

bool MessageBox::ask(QWidget* parent, const QString& question) const
{
    return question_handler_(parent, QApplication::applicationName(), question);
}

} // namespace korvex::ui
