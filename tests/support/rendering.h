#pragma once
// Comparing what the window system shows with a fresh render, as the widget
// tests do.

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>
#include <QWidget>

namespace korvex::tests {

// Whether the window system shows `widget` as a fresh render of its window
// draws it. What it shows is the window's backing store, which only a paint
// brings up to date; the offscreen platform's screen reads exactly that buffer
// (QScreen::grabWindow crops it in the wrong units at scale factors other than
// 1, so it is read here directly). Both images are whole windows, rendered
// from the same origin, compared over the widget's pixels.
inline bool shown_as_rendered(QWidget& widget)
{
    QWidget* window = widget.window();
    QBackingStore* store = window->backingStore();
    if (!store || store->paintDevice()->devType() != QInternal::Image)
        return false;
    const QImage& shown = *static_cast<const QImage*>(store->paintDevice());
    const QImage fresh = window->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const QRect area =
        QRectF(QPointF(widget.mapTo(window, QPoint(0, 0))) * ratio, QSizeF(widget.size()) * ratio)
            .toAlignedRect();
    return fresh.devicePixelRatio() == ratio &&
           shown.copy(area).convertToFormat(QImage::Format_RGB32) ==
               fresh.copy(area).convertToFormat(QImage::Format_RGB32);
}

} // namespace korvex::tests
