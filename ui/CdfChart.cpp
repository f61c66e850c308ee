#include "ui/CdfChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace korvex {

namespace ui {

void CdfChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics metrics(font());
    const int left = metrics.horizontalAdvance(QStringLiteral("100 %")) + 6;
    const int bottom = metrics.height() + 3;
    const QRectF plot(left, 5, width() - left - 10, height() - 5 - bottom);

    painter.setPen(palette().color(QPalette::Text));
    for (int percent : {0, 50, 100}) {
        const double y = plot.bottom() - plot.height() * percent / 100.0;
        painter.drawText(QRectF(2, y - 7, left - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 %").arg(percent));
        painter.setPen(QPen(palette().color(QPalette::Midlight), 1, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette().color(QPalette::Text));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    if (samples_.x.size() < 2) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("The maximum can't be reached"));
        return;
    }

    const double x_max = samples_.x.back();
    auto at = [&](double x, double chance) {
        return QPointF(plot.left() + plot.width() * std::min(x / x_max, 1.0),
                       plot.bottom() - plot.height() * chance);
    };
    painter.setPen(palette().color(QPalette::Text));
    const int label_top = static_cast<int>(plot.bottom()) + 1;
    painter.drawText(QRect(static_cast<int>(plot.left()) - 4, label_top, 80, bottom), Qt::AlignLeft,
                     QStringLiteral("0"));
    painter.drawText(
        QRect(static_cast<int>(plot.right()) - 160, label_top, 164, bottom), Qt::AlignRight,
        axis_text(x_max) + (x_max == 1 ? QStringLiteral(" press") : QStringLiteral(" presses")));

    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath curve;
    curve.moveTo(at(samples_.x.front(), samples_.chance.front()));
    for (std::size_t i = 1; i < samples_.x.size(); ++i) {
        // A step where the chance jumps (every climb takes at least M).
        curve.lineTo(at(samples_.x[i], samples_.chance[i - 1]));
        curve.lineTo(at(samples_.x[i], samples_.chance[i]));
    }
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1.6));
    painter.drawPath(curve);

    if (!session_.empty()) {
        const double unit = samples_.in_means ? std::pow(10.0, mean_log10_) : 1;
        QPainterPath steps;
        steps.moveTo(at(session_.front().x() / unit, session_.front().y()));
        for (std::size_t i = 1; i < session_.size(); ++i) {
            const double x = session_[i].x() / unit;
            steps.lineTo(at(x, session_[i - 1].y()));
            steps.lineTo(at(x, session_[i].y()));
        }
        painter.setPen(QPen(QColor(150, 60, 170), 1.2));
        painter.drawPath(steps);
    }

    if (last_) {
        painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
        const QPointF point = at(last_->x, last_->chance);
        painter.drawLine(QPointF(point.x(), plot.bottom()), QPointF(point.x(), plot.top()));
    }
    if (current_) {
        const QColor orange(230, 120, 0);
        painter.setPen(QPen(orange, 1.4));
        const QPointF point = at(current_->x, current_->chance);
        painter.drawLine(QPointF(point.x(), plot.bottom()), point);
        painter.setBrush(orange);
        painter.drawEllipse(point, 2.5, 2.5);
    }
}

QString CdfChart::axis_text(double x) const
{
    const std::u16string text =
        samples_.in_means ? format_presses_log10(mean_log10_ + std::log10(x)) : format_presses(x);
    return QString::fromStdU16String(text);
}

} // namespace ui

} // namespace korvex
