#include "ui/Pointers.h"

#include <QAbstractScrollArea>
#include <QPixmap>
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
    const QPixmap image(QStringLiteral(":/QxCursor.png"));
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
