#include "ui/Pointers.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QWidget>

namespace korvex::ui {

const QCursor& custom_pointer()
{
    static const QCursor pointer = [] {
        const QPixmap image(QStringLiteral(":/QxCursor.png"));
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
