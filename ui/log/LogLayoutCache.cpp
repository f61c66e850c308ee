/*
 * Turns log lines into pixel widths and ready-to-draw layouts, reading their text from the history
 * it was built on. When lines change, their layouts are dropped and the width of each is folded
 * into a running maximum, while layouts wait until a line is asked for. A width is looked up in a
 * small table, then in a map, and is measured from the line's runs when neither has it. Layouts,
 * table and map all hold results of the current font, so a font change empties them before
 * measuring again.
 */
#include "ui/log/LogLayoutCache.h"

#include "ui/Colors.h"

#include <algorithm>
#include <limits>

namespace korvex::ui {
namespace {

// Widths kept by a hash of their key, and lines walked for their keys at a
// time.
constexpr int recent_bits = 12;
// Bounds the key buffer however long the log is: 10,000 changed lines are walked as 4096, 4096 and
// 1808.
constexpr std::int64_t keys_per_walk = 4096;

} // namespace

LogLayoutCache::LogLayoutCache(const TLogHistory& history) : history_(history)
{
    set_font(QFont());
}

LogLayoutCache::~LogLayoutCache() = default;

void LogLayoutCache::set_font(const QFont& font)
{
    font_ = font;
    QFont bold = font;
    bold.setBold(true);
    regular_.emplace(font);
    bold_.emplace(bold);
    // At least 1, because the view divides by this height.
    line_height_ = std::max({regular_->lineSpacing(), bold_->lineSpacing(), 1});
    ascent_ = regular_->ascent();
    space_width_ = std::max(regular_->horizontalAdvance(QLatin1Char(' ')), 1);
    layouts_.clear();
    widths_.clear();
    recent_.assign(std::size_t{1} << recent_bits, Recent{});
    widest_ = 0;
    // Comes last, as it measures the whole history with the metrics set above and rebuilds the
    // maximum from zero.
    lines_changed_from(0);
}

void LogLayoutCache::set_palette(const QPalette& palette)
{
    palette_ = palette;
    layouts_.clear(); // their default text colour
}

int LogLayoutCache::measure(const std::vector<TLogRun>& runs) const
{
    int width = 0;
    for (const TLogRun& run : runs)
        width += (run.bold ? *bold_ : *regular_)
                     .horizontalAdvance(QString::fromStdU16String(run.text));
    return width;
}

int LogLayoutCache::width_of(std::int64_t line) const
{
    return width_of(line, history_.width_key(line).value_or(TLogHistory::no_width_key));
}

int LogLayoutCache::width_of(std::int64_t line, std::uint64_t key) const
{
    // Without a key there is nothing to share a width by, so such a line is read and measured on
    // every call.
    if (key == TLogHistory::no_width_key) {
        history_.line_runs(line, runs_);
        return measure(runs_);
    }
    // The top 12 bits of the product pick one of 4096 slots. Keys that share a slot overwrite one
    // another, and the loser is found in the map again.
    Recent& recent = recent_[(key * 0x9E37'79B9'7F4A'7C15u) >> (64 - recent_bits)];
    // An empty slot holds no_width_key, which has returned above, so a match here is a stored
    // width.
    if (recent.key == key)
        return recent.width;
    auto width = widths_.find(key);
    if (width == widths_.end()) {
        history_.line_runs(line, runs_);
        width = widths_.emplace(key, measure(runs_)).first;
    }
    recent = {key, width->second};
    return width->second;
}

void LogLayoutCache::note_width(int width) { widest_ = std::max(widest_, width); }

// The widest width can grow here but not shrink: a line that got narrower leaves it as it was.
void LogLayoutCache::lines_changed_from(std::int64_t line)
{
    layouts_.erase(layouts_.lower_bound(line), layouts_.end());
    const std::int64_t end = history_.line_count();
    while (line < end) {
        const std::int64_t count = std::min<std::int64_t>(end - line, keys_per_walk);
        keys_.resize(static_cast<std::size_t>(count));
        history_.width_keys(line, keys_);
        for (std::int64_t i = 0; i < count; ++i)
            note_width(width_of(line + i, keys_[static_cast<std::size_t>(i)]));
        line += count;
    }
}

void LogLayoutCache::keep_only(std::int64_t first, std::int64_t end) const
{
    layouts_.erase(layouts_.begin(), layouts_.lower_bound(first));
    layouts_.erase(layouts_.lower_bound(end), layouts_.end());
}

void LogLayoutCache::clear()
{
    layouts_.clear();
    widths_.clear();
    recent_.assign(std::size_t{1} << recent_bits, Recent{});
    widest_ = 0;
}

const QTextLayout& LogLayoutCache::layout_of(std::int64_t line) const
{
    std::unique_ptr<QTextLayout>& cached = layouts_[line];
    if (cached)
        return *cached;
    cached = std::make_unique<QTextLayout>();
    QTextLayout& layout = *cached;
    history_.line_runs(line, runs_);
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const TLogRun& run : runs_) {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(text.size());
        range.length = static_cast<int>(run.text.size());
        range.format.setForeground(run.color ? qcolor(*run.color)
                                             : palette_.color(QPalette::Text));
        range.format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        formats.append(range);
        text.append(QStringView(run.text.data(), static_cast<qsizetype>(run.text.size())));
    }
    layout.setText(text);
    layout.setFont(font_);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    if (row.isValid()) {
        // Nothing wraps, so the row gets a width of 8,388,607 pixels to hold the line whole.
        row.setLineWidth(std::numeric_limits<int>::max() / 256);
        // One baseline for every line, whether its runs are bold or not.
        row.setPosition(QPointF(0, ascent_ - row.ascent()));
    }
    layout.endLayout();
    return layout;
}

} // namespace korvex::ui
