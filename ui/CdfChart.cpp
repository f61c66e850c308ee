/*
 * Draws one or two cumulative chance curves over a shared horizontal scale, with markers, session
 * steps and a legend, and lets the mouse or keys read a point off them. The setters store their
 * data and ask for a repaint or a new description, and painting works only from what is stored.
 * A's samples are the reference for everything else: they fix the scale, the valid picks and the
 * length the other curves must have. So set_samples comes before set_whole_climb, which checks its
 * length only on arrival. Mouse, focus and keys all go through pick, which repaints and lets
 * describe pass the reading on.
 */
#include "ui/CdfChart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace korvex {

namespace ui {

namespace {

// A's colour is not among these because painting takes it from the palette's highlight, so it
// follows the theme while these stay fixed.
const QColor b_colour(0, 150, 90);
const QColor session_colour(150, 60, 170);
const QColor whole_climb_colour(150, 150, 150);
const QColor current_colour(230, 120, 0);

// Screen readers meet the chart as a chart, named by its title, with its
// reading in the description; a plain widget would be a client area to
// them ("filler").
QAccessibleInterface* chart_interface(const QString& class_name, QObject* object)
{
    // Qt offers the factory objects of other classes too. Null means "not mine" and leaves the
    // object to the other factories, so the class name must match exactly, namespace included.
    if (!object || !object->isWidgetType() ||
        class_name != QLatin1String(CdfChart::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Chart);
}

} // namespace

CdfChart::CdfChart(QWidget* parent) : QWidget(parent)
{
    // A function-local static is initialised once, when the first chart is built. The comma
    // expression turns the void call into a value that can initialise it.
    static const bool registered = (QAccessible::installFactory(chart_interface), true);
    (void)registered;
    // Qt no longer clears the background with this set, so paintEvent must fill the whole widget
    // itself or old pixels would stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, move events arrive only while a button is held, and hovering would pick
    // nothing.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void CdfChart::set_samples(TCdfSamples a, TCdfSamples b, double mean_log10)
{
    // A is stored first because the check of B below compares against the new points, not the old
    // ones.
    a_ = std::move(a);
    // B shares A's points; anything else is off A's scale.
    b_ = b.x == a_.x ? std::move(b) : TCdfSamples{};
    mean_log10_ = mean_log10;
    // The pick is kept as an index, not as a number of presses: index 50 stays picked when new
    // samples arrive, though its x may now be another. Only an index past the new end is dropped.
    if (picked_ && *picked_ >= static_cast<int>(a_.x.size()))
        picked_.reset();
    update();
    describe();
}

// A mark's x must already be in A's unit. Painting converts the session's steps from presses to
// means, but uses the marks as given.
void CdfChart::set_marks(std::optional<Mark> current, std::optional<Mark> last)
{
    current_ = current;
    last_ = last;
    update();
}

void CdfChart::set_names(const QString& a, const QString& b)
{
    a_name_ = a;
    b_name_ = b;
    update();
}

void CdfChart::set_summary(const QString& summary)
{
    summary_ = summary;
    describe();
}

void CdfChart::set_whole_climb(std::vector<double> chance)
{
    // One chance is needed for each of A's points, since the curve is drawn by walking both lists
    // with one index. A list of 100 against 101 points is dropped whole.
    whole_climb_ = chance.size() == a_.x.size() ? std::move(chance) : std::vector<double>{};
    describe();
    update();
}

void CdfChart::set_session(std::vector<QPointF> steps)
{
    session_ = std::move(steps);
    describe();
    update();
}

void CdfChart::describe()
{
    const QString text = readout();
    QString description = summary_;
    if (!whole_climb_.empty())
        description += QStringLiteral(". The thin gray curve is a whole climb, from +0");
    if (!session_.empty())
        description += QStringLiteral(". The purple steps are this session's finished climbs: "
                                      "the share done within K presses");
    // While a point is picked its reading replaces the summary. The signal carries the reading
    // either way, so an empty text tells listeners that the pick is gone.
    setAccessibleDescription(picked_ ? text : description);
    Q_EMIT readoutChanged(text);
}

std::optional<double> CdfChart::b_chance(int index) const
{
    // An absent B has no chances, so its size differs from A's and the result is empty instead of
    // a read past the end.
    if (b_.chance.size() != a_.chance.size())
        return std::nullopt;
    return b_.chance[static_cast<std::size_t>(index)];
}

QString CdfChart::readout() const
{
    if (!picked_)
        return {};
    const auto i = static_cast<std::size_t>(*picked_);
    const double x = a_.x[i];
    // In means, x == 1 stands for one mean's worth of presses, not a single press, so the singular
    // is kept for samples in presses.
    const QString presses = axis_text(x) + (!a_.in_means && x == 1 ? QStringLiteral(" press")
                                                                   : QStringLiteral(" presses"));
    QString text = QStringLiteral("within %1: A %2")
                       .arg(presses, QString::fromStdU16String(format_percent(a_.chance[i])));
    if (const std::optional<double> b = b_chance(*picked_))
        text += QStringLiteral(" \u00b7 B ") + QString::fromStdU16String(format_percent(*b));
    return text;
}

void CdfChart::pick(std::optional<int> index)
{
    if (a_.x.size() < 2)
        index.reset();
    // Callers may pass an index beyond either end, as the arrow and page keys do: with 101 points,
    // 95 + 10 becomes 100.
    if (index)
        index = std::clamp(*index, 0, static_cast<int>(a_.x.size()) - 1);
    // Mouse moves that stay on the same sample end here, without a repaint or a repeated signal.
    if (index == picked_)
        return;
    picked_ = index;
    update();
    describe();
}

QRectF CdfChart::plot_rect() const
{
    const QFontMetrics metrics(font());
    const int left = metrics.horizontalAdvance(QStringLiteral("100 %")) + 6;
    // With a font 13 pixels high the top is 24. The "100 %" label, 14 high and centred there,
    // starts at 17, just below the legend, which ends at 15.
    const int top = metrics.height() + 11;       // the legend's line, then "100 %" below it
    const int bottom = 2 * metrics.height() + 3; // K labels, then the axis title
    return QRectF(left, top, width() - left - 10, height() - top - bottom);
}

void CdfChart::mouseMoveEvent(QMouseEvent* event)
{
    const QRectF plot = plot_rect();
    if (a_.x.size() < 2 || plot.width() <= 0)
        return;
    // The position is turned into an index, not an x. With 101 points and a plot 200 wide, 50
    // pixels in gives 0.25 * 100, sample 25.
    const double share = (event->position().x() - plot.left()) / plot.width();
    pick(static_cast<int>(
        std::lround(std::clamp(share, 0.0, 1.0) * static_cast<double>(a_.x.size() - 1))));
}

void CdfChart::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // The keys keep their pick while the chart has the focus.
    if (!hasFocus())
        pick(std::nullopt);
}

void CdfChart::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Starting in the middle gives the keys a point to move from and a screen reader something to
    // read at once. With too few samples, pick refuses it.
    if (!picked_)
        pick(static_cast<int>(a_.x.size() / 2));
}

void CdfChart::keyPressEvent(QKeyEvent* event)
{
    const int last = static_cast<int>(a_.x.size()) - 1;
    const int at = picked_.value_or(last / 2);
    switch (event->key()) {
    case Qt::Key_Left: pick(at - 1); break;
    case Qt::Key_Right: pick(at + 1); break;
    case Qt::Key_PageDown: pick(at - 10); break;
    case Qt::Key_PageUp: pick(at + 10); break;
    case Qt::Key_Home: pick(0); break;
    case Qt::Key_End: pick(last); break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Accepted even when the pick was already at an end, so the key does not travel on to the
    // parent.
    event->accept();
}

void CdfChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
    // shrinking by 1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QFontMetrics metrics(font());
    const QRectF plot = plot_rect();
    const int left = static_cast<int>(plot.left());
    const QColor text = palette().color(QPalette::Text);

    painter.setPen(text);
    for (int percent : {0, 50, 100}) {
        const double y = plot.bottom() - plot.height() * percent / 100.0;
        painter.drawText(QRectF(2, y - 7, left - 6, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("%1 %").arg(percent));
        painter.setPen(QPen(palette().color(QPalette::Midlight), 1, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // The grid line changed the pen, and the next percentage must be written in the text
        // colour again.
        painter.setPen(text);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    // The axes' titles: the chance up the side is the legend's line.
    painter.setPen(text);
    const int label_top = static_cast<int>(plot.bottom()) + 1;
    painter.drawText(
        QRect(left, label_top + metrics.height(), width() - left - 10, metrics.height()),
        Qt::AlignHCenter, QStringLiteral("K, presses from the start level"));
    // Everything below reads the first and last samples and divides by the last x, so it needs
    // this early return. The legend is left out too.
    if (a_.x.size() < 2) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("The target can't be reached"));
        return;
    }

    const double x_max = a_.x.back();
    // An x past the last sample is held at the right edge: with x_max 200, x 50 lands a quarter
    // across and x 300 on the edge.
    auto at = [&](double x, double chance) {
        return QPointF(plot.left() + plot.width() * std::min(x / x_max, 1.0),
                       plot.bottom() - plot.height() * chance);
    };
    painter.drawText(QRect(left - 4, label_top, 80, metrics.height()), Qt::AlignLeft,
                     QStringLiteral("0"));
    painter.drawText(QRect(static_cast<int>(plot.right()) - 160, label_top, 164, metrics.height()),
                     Qt::AlignRight, axis_text(x_max));

    painter.setRenderHint(QPainter::Antialiasing);
    auto curve = [&](const std::vector<double>& chance) {
        QPainterPath path;
        path.moveTo(at(a_.x.front(), chance.front()));
        for (std::size_t i = 1; i < a_.x.size(); ++i) {
            // A step where the chance jumps (every climb takes at least M).
            path.lineTo(at(a_.x[i], chance[i - 1]));
            path.lineTo(at(a_.x[i], chance[i]));
        }
        return path;
    };
    const QColor a_colour = palette().color(QPalette::Highlight);
    // Later strokes cover earlier ones, so the gray curve goes first and A's last of the three,
    // staying visible where they coincide.
    if (!whole_climb_.empty()) {
        painter.setPen(QPen(whole_climb_colour, 1));
        painter.drawPath(curve(whole_climb_));
    }
    if (!b_.chance.empty()) {
        painter.setPen(QPen(b_colour, 1.6, Qt::DashLine));
        painter.drawPath(curve(b_.chance));
    }
    painter.setPen(QPen(a_colour, 1.6));
    painter.drawPath(curve(a_.chance));

    if (!session_.empty()) {
        // Session points are in presses. When A is in means they are divided by the mean: with a
        // mean_log10_ of 3, 2500 presses stand at 2.5.
        const double unit = a_.in_means ? std::pow(10.0, mean_log10_) : 1;
        QPainterPath steps;
        steps.moveTo(at(session_.front().x() / unit, session_.front().y()));
        for (std::size_t i = 1; i < session_.size(); ++i) {
            const double x = session_[i].x() / unit;
            steps.lineTo(at(x, session_[i - 1].y()));
            steps.lineTo(at(x, session_[i].y()));
        }
        painter.setPen(QPen(session_colour, 1.2));
        painter.drawPath(steps);
    }

    if (last_) {
        painter.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
        const QPointF point = at(last_->x, last_->chance);
        painter.drawLine(QPointF(point.x(), plot.bottom()), QPointF(point.x(), plot.top()));
    }
    if (current_) {
        painter.setPen(QPen(current_colour, 1.4));
        const QPointF point = at(current_->x, current_->chance);
        painter.drawLine(QPointF(point.x(), plot.bottom()), point);
        painter.setBrush(current_colour);
        painter.drawEllipse(point, 2.5, 2.5);
        // The brush is cleared so that the rings around the picked point stay hollow.
        painter.setBrush(Qt::NoBrush);
    }
    if (picked_) {
        const auto i = static_cast<std::size_t>(*picked_);
        const QPointF point = at(a_.x[i], a_.chance[i]);
        painter.setPen(QPen(text, 1, Qt::DotLine));
        painter.drawLine(QPointF(point.x(), plot.bottom()), QPointF(point.x(), plot.top()));
        painter.setPen(QPen(a_colour, 1.4));
        painter.drawEllipse(point, 3, 3);
        if (const std::optional<double> b = b_chance(*picked_)) {
            painter.setPen(QPen(b_colour, 1.4));
            painter.drawEllipse(at(a_.x[i], *b), 3, 3);
        }
    }

    // The legend, on its own line above the plot: what the vertical axis
    // is, then a stroke of each curve and its name.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int y = metrics.height() / 2 + 2;
    const QString axis = QStringLiteral("Chance within K:");
    painter.setPen(text);
    painter.drawText(QRect(4, 2, metrics.horizontalAdvance(axis) + 2, metrics.height()),
                     Qt::AlignLeft, axis);
    // The entry lambda moves x along by reference, so the calls must run in display order. A name
    // 60 pixels wide advances it by 22 + 60 + 12 = 94.
    int x = 4 + metrics.horizontalAdvance(axis) + 10;
    auto entry = [&](const QPen& pen, const QString& name) {
        painter.setPen(pen);
        painter.drawLine(x, y, x + 18, y);
        painter.setPen(text);
        painter.drawText(QRect(x + 22, 2, metrics.horizontalAdvance(name) + 2, metrics.height()),
                         Qt::AlignLeft, name);
        x += 22 + metrics.horizontalAdvance(name) + 12;
    };
    entry(QPen(a_colour, 2), a_name_);
    if (!b_.chance.empty())
        entry(QPen(b_colour, 2, Qt::DashLine), b_name_);
    const QString session_name = QStringLiteral("session");
    // The session's entry is left out when its name would run past the right edge; its steps are
    // still drawn.
    if (!session_.empty() && x + 22 + metrics.horizontalAdvance(session_name) < width())
        entry(QPen(session_colour, 2), session_name);
}

QString CdfChart::axis_text(double x) const
{
    // In means, x multiplies the mean, so the logarithms are added: 3 + log10(2.5) is about 3.4,
    // or 2500 presses. Working in logarithms avoids forming a product too large for a double.
    const std::u16string text =
        a_.in_means ? format_presses_log10(mean_log10_ + std::log10(x)) : format_presses(x);
    return QString::fromStdU16String(text);
}

} // namespace ui

} // namespace korvex
