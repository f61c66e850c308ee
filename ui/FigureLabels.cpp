/*
 * Builds the label pairs of a group and keeps a figure's shown text and its spoken name in step.
 */
#include "ui/FigureLabels.h"

#include "ui/Look.h"

#include <QLabel>

namespace korvex::ui {

QLabel* caption_label(QWidget* parent, const char* figure, const QString& text, int top)
{
    const QByteArray name = QByteArray(figure) + "Caption";
    return fitted_label(parent, name.constData(), text, QRect(caption_left, top, caption_width, 13),
                        true);
}

QLabel* figure_label(QWidget* parent, const char* name, const QString& what, int top)
{
    QLabel* label =
        fitted_label(parent, name, QString(), QRect(figure_left, top, figure_width, 13), false);
    // show_figure() reads this property back for the accessible name, so a label made elsewhere
    // would be read without its first half.
    label->setProperty("figure", what);
    label->setAccessibleName(what);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Line breaks are replaced in a copy: "1\n2" is shown on two lines and read as "1 2".
void show_figure(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setAccessibleName(label->property("figure").toString() + QStringLiteral(": ") +
                             QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
}

} // namespace korvex::ui
