#include "ui/Pointers.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <map>

namespace korvex::ui {
namespace {

std::map<int, QCursor>& table()
{
    static std::map<int, QCursor> pointers;
    return pointers;
}

} // namespace

void install_pointer(int number, const QCursor& pointer) { table()[number] = pointer; }

QCursor pointer(int number)
{
    const auto found = table().find(number);
    return found != table().end() ? found->second : QCursor(Qt::ArrowCursor);
}

void install_custom_pointer()
{
    // The window systems show a pointer image pixel for pixel, so take the
    // drawing made for the screen's scale (32 px at 100 %, 48 at 150 %, 64 at
    // 200 %), marked with its ratio so it stays 32 logical pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QString file = ratio > 1.5   ? QStringLiteral(":/QxCursor-64.png")
                         : ratio > 1.0 ? QStringLiteral(":/QxCursor-48.png")
                                       : QStringLiteral(":/QxCursor.png");
    QPixmap image(file);
    image.setDevicePixelRatio(image.width() / 32.0);
    install_pointer(custom_pointer,
                    image.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(image, 0, 0));
}

void assign_pointer(QWidget& widget, int number)
{
    const QCursor cursor = pointer(number);
    widget.setCursor(cursor);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&widget))
        area->viewport()->setCursor(cursor);
}

} // namespace korvex::ui
