#include "ui/Pointers.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace korvex::ui {

const QCursor& custom_pointer()
{
    static const QCursor pointer = [] {
        // The window systems show a pointer image pixel for pixel, so take
        // the drawing made for the screen's scale (32 px at 100 %, 48 at
        // 150 %, 64 at 200 %), marked with its ratio so it stays 32 logical
        // pixels.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
        QPixmap image(ratio > 1.5   ? QStringLiteral(":/QxCursor-64.png")
                      : ratio > 1.0 ? QStringLiteral(":/QxCursor-48.png")
                                    : QStringLiteral(":/QxCursor.png"));
        image.setDevicePixelRatio(image.width() / 32.0);
        return image.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(image, 0, 0);
    }();
    return pointer;
}

void use_custom_pointer(QWidget& widget)
{
    widget.setCursor(custom_pointer());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&widget))
        area->viewport()->setCursor(custom_pointer());
}

} // namespace korvex::ui
