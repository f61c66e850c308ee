/*
 * Places a group box and paints it without the base class's painting, laying the caption over an
 * etched frame.
 */
#include "ui/GroupFrame.h"

#include <QPainter>

namespace korvex::ui {

GroupFrame::GroupFrame(QWidget* parent, const char* name, const QString& caption,
                       const QRect& geometry)
    : QGroupBox(caption, parent)
{
    setObjectName(QString::fromLatin1(name));
    setGeometry(geometry);
}

// The band is 4 pixels wider than the text centred in it, which leaves 2 blank ones on either
// side.
QRect GroupFrame::caption_rect() const
{
    const QFontMetrics metrics = fontMetrics();
    return {6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height()};
}

void GroupFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int middle = metrics.height() / 2;

    // Etched edge: a shadow line with a light line one pixel below/right.
    const QRect edge = rect().adjusted(0, middle, -2, -2);
    // The edge is 2 pixels short because drawRect() draws one pixel past the width and the light
    // line lies one further: at 100 wide they end at x 98 and 99.
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(edge);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(edge.translated(1, 1));

    const QString caption = title();
    if (caption.isEmpty())
        return;
    const QRect band = caption_rect();
    // Blots out the edge behind the caption, so it comes after both rectangles.
    painter.fillRect(band, palette().color(QPalette::Window));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, caption);
}

} // namespace korvex::ui
