#pragma once
// One check of a fixed layout with the font and scale at hand, for every
// window: each control lies inside its parent and overlaps none of its
// siblings; a label's text, where its font and alignment put it, lies inside
// the label and clear of every control beside it; a button's icon and
// caption fit the button; a frame's title fits the frame and is clear of the
// controls inside it. Reports the first fault as a test failure (check
// QTest::currentTestFailed() after the call).

#include "ui/GroupFrame.h"

#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QWidget>
#include <QtTest>

#include <algorithm>

namespace korvex::tests {

inline void check_layout(QWidget& window)
{
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        QWidget* parent = widget->parentWidget();
        // A control shown only at times (the find bar) is checked while it shows.
        if (widget->window() != &window || !widget->isVisibleTo(&window) ||
            (!qobject_cast<QGroupBox*>(parent) && parent != &window))
            continue;
        const QString name = window.objectName() + QLatin1Char('.') + widget->objectName();
        QVERIFY2(parent->rect().contains(widget->geometry()),
                 qPrintable(name + QStringLiteral(" sticks out of its parent")));
        const QWidgetList siblings = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* sibling : siblings)
            // A hidden sibling (a notice shown only at times) covers nothing.
            if (sibling != widget && !sibling->isWindow() && sibling->isVisibleTo(&window))
                QVERIFY2(!sibling->geometry().intersects(widget->geometry()),
                         qPrintable(name + QStringLiteral(" overlaps ") + sibling->objectName()));
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // Multi-line labels are laid out by their own size hint.
            const bool one_line = !label->text().contains(QLatin1Char('\n'));
            const QRect text =
                label->fontMetrics()
                    .boundingRect(label->contentsRect(),
                                  int(label->alignment()) | (one_line ? Qt::TextSingleLine : 0),
                                  label->text())
                    .translated(label->pos());
            QVERIFY2(label->geometry().contains(text),
                     qPrintable(name + QStringLiteral(" is clipped")));
            QVERIFY2(label->sizeHint().width() <= label->width(),
                     qPrintable(name + QStringLiteral(" is wider than its label")));
            for (QWidget* sibling : siblings)
                QVERIFY2(sibling == label || !sibling->isVisibleTo(&window) ||
                             !sibling->geometry().intersects(text),
                         qPrintable(name + QStringLiteral(" runs into ") + sibling->objectName()));
        }
        if (auto* button = qobject_cast<QToolButton*>(widget); button && !button->text().isEmpty()) {
            // The style draws the icon, a 4 px gap and the caption inside the
            // frame, and elides a caption that runs past it.
            const int frame =
                button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            const QFontMetrics metrics = button->fontMetrics();
            const QSize needed(button->iconSize().width() + 4 +
                                   metrics.horizontalAdvance(button->text()) + 2 * frame,
                               std::max(button->iconSize().height(), metrics.height()) + 2 * frame);
            QVERIFY2(needed.width() <= button->width() && needed.height() <= button->height(),
                     qPrintable(name + QStringLiteral(" is clipped")));
        }
        if (auto* frame = qobject_cast<ui::GroupFrame*>(widget)) {
            const QRect caption = frame->caption_rect();
            QVERIFY2(frame->rect().adjusted(0, 0, -8, 0).contains(caption), qPrintable(name));
            for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                QVERIFY2(!child->geometry().intersects(caption),
                         qPrintable(name + QStringLiteral(" caption is covered by ") +
                                    child->objectName()));
        }
    }
}

} // namespace korvex::tests
