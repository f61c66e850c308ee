/*
 * Paints observed rates against stated ones and keeps a spoken description of the same data. Data
 * comes in through set_levels, which replaces levels_, asks for a repaint and rebuilds the
 * description. paintEvent works out its geometry afresh from the widget's size and font through
 * plot_rect, so a resize leaves no stored layout to go stale. Rates are drawn as fractions from 0
 * to 1, and an entry's index in levels_ is its level.
 */
#include "ui/RecordsChart.h"

#include "engine/odds/odds_text.h"
#include "ui/OddsText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace korvex::ui {
namespace {

const QColor stated_colour(150, 150, 150);
const QColor stands_out_colour(255, 255, 0);

// A plain widget would be a client area to screen readers ("filler").
QAccessibleInterface* chart_interface(const QString& class_name, QObject* object)
{
    // Qt asks its installed factories by class name; null for any other class lets it go on to the
    // next factory.
    if (!object || !object->isWidgetType() ||
        class_name != QLatin1String(RecordsChart::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
}

} // namespace

RecordsChart::RecordsChart(QWidget* parent) : QWidget(parent)
{
    // The factory serves the whole process, so a function-local static installs it once however
    // many charts are made.
    static const bool registered = (QAccessible::installFactory(chart_interface), true);
    (void)registered;
    setObjectName(QStringLiteral("recordsChart"));
    setAccessibleName(QStringLiteral("Observed rate by level against the stated rate"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(220, 140);
    describe();
}

void RecordsChart::set_levels(std::vector<Level> levels)
{
    levels_ = std::move(levels);
    update();
    describe();
}

void RecordsChart::describe()
{
    QStringList parts;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Level& level = levels_[i];
        if (!level.observed)
            continue;
        // The level number goes in first. The other five texts then go in together in a single
        // pass, so a percent sign inside one of them can't be taken for a marker.
        parts << QStringLiteral("+%1: %2, 95 % sure between %3 and %4, stated %5%6")
                     .arg(i)
                     .arg(qt(format_percent(*level.observed)), qt(format_percent(level.low)),
                          qt(format_percent(level.high)), qt(format_percent(level.stated)),
                          level.stands_out ? QStringLiteral(", stands out") : QString());
    }
    setAccessibleDescription(parts.isEmpty() ? QStringLiteral("No records typed yet")
                                             : parts.join(QStringLiteral("; ")));
}

// The top margin leaves room for the upper half of the "100 %" label, which is centred on the top
// gridline.
QRectF RecordsChart::plot_rect() const
{
    const QFontMetrics metrics(font());
    const int left = metrics.horizontalAdvance(QStringLiteral("100 %")) + 6;
    const int top = metrics.height() / 2 + 4;
    const int bottom = metrics.height() + 6; // the levels under the axis
    return QRectF(left, top, width() - left - 10, height() - top - bottom);
}

void RecordsChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // WA_OpaquePaintEvent tells Qt not to clear the widget beforehand, so this fill has to cover
    // all of it.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics metrics(font());
    const QRectF plot = plot_rect();
    const QColor text = palette().color(QPalette::Text);

    for (int percent : {0, 50, 100}) {
        const double y = plot.bottom() - plot.height() * percent / 100.0;
        painter.setPen(text);
        painter.drawText(QRectF(2, y - 7, plot.left() - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 %").arg(percent));
        painter.setPen(QPen(palette().color(QPalette::Midlight), 1, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    if (levels_.empty())
        return;

    const double column = plot.width() / static_cast<double>(levels_.size());
    // Screen y grows downwards, so the rate is taken off the bottom: 0.25 in a plot 200 high lies
    // 50 above the axis.
    auto y_of = [&](double rate) { return plot.bottom() - plot.height() * rate; };
    // Every level's name where there is room, else every few.
    const int name_width = metrics.horizontalAdvance(QStringLiteral("+00")) + 4;
    // Names 30 wide over columns 20 wide give ceil(1.5) = 2, so +0, +2, +4 and so on are named,
    // each in a box two columns wide.
    const int every = std::max(1, static_cast<int>(std::ceil(name_width / column)));
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = std::min(column * 0.35, 8.0);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Level& level = levels_[i];
        const double x = plot.left() + column * (static_cast<double>(i) + 0.5);
        if (static_cast<int>(i) % every == 0) {
            painter.setPen(text);
            painter.drawText(QRectF(x - column * every / 2.0, plot.bottom() + 2, column * every,
                                    metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("+%1").arg(i));
        }
        painter.setPen(QPen(stated_colour, 2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(x - half, y_of(level.stated)), QPointF(x + half, y_of(level.stated)));
        // A level with nothing observed keeps its stated dash and gets no bar or dot; going on
        // would read an empty optional below.
        if (!level.observed)
            continue;
        const QColor colour =
            level.stands_out ? stands_out_colour : palette().color(QPalette::Highlight);
        painter.setPen(QPen(colour, 1.4));
        painter.drawLine(QPointF(x, y_of(level.low)), QPointF(x, y_of(level.high)));
        painter.drawLine(QPointF(x - half / 2, y_of(level.low)), QPointF(x + half / 2, y_of(level.low)));
        painter.drawLine(QPointF(x - half / 2, y_of(level.high)),
                         QPointF(x + half / 2, y_of(level.high)));
        painter.setBrush(colour);
        painter.drawEllipse(QPointF(x, y_of(*level.observed)), 3, 3);
        painter.setBrush(Qt::NoBrush);
    }
}

} // namespace korvex::ui
