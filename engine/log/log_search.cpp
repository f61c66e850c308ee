#include "engine/log/log_search.h"

#include <algorithm>
#include <string_view>

namespace korvex {

char16_t fold_case(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
        return static_cast<char16_t>(unit + 0x20);
    if (unit < 0xC0)
        return unit;
    if ((unit >= 0xC0 && unit <= 0xDE && unit != 0xD7) ||    // Latin-1, not the multiplication sign
        (unit >= 0x391 && unit <= 0x3AB && unit != 0x3A2) || // Greek
        (unit >= 0x410 && unit <= 0x42F))                    // Cyrillic
        return static_cast<char16_t>(unit + 0x20);
    if (unit >= 0x400 && unit <= 0x40F)
        return static_cast<char16_t>(unit + 0x50);
    return unit;
}

void TLogSearch::set_query(TLogQuery query)
{
    query_ = std::move(query);
    needle_ = query_.text;
    if (!query_.match_case)
        std::transform(needle_.begin(), needle_.end(), needle_.begin(), fold_case);
    by_key_.clear();
    counted_lines_ = 0;
    counted_matches_ = 0;
    block_counts_.clear();
    clears_seen_ = history_.clears();
}

void TLogSearch::notice_clear() const
{
    if (clears_seen_ == history_.clears())
        return;
    clears_seen_ = history_.clears();
    by_key_.clear();
    counted_lines_ = 0;
    counted_matches_ = 0;
    block_counts_.clear();
}

void TLogSearch::search(std::int64_t line, std::vector<Span>& out) const
{
    out.clear();
    if (query_.empty())
        return;
    if (query_.kind != TLogQuery::Kind::text) {
        const std::optional<TPressLine> press = history_.press_line(line);
        if (!press)
            return;
        using Kind = TPressLine::Kind;
        const bool success = press->kind == Kind::safe_success || press->kind == Kind::success ||
                             press->kind == Kind::record;
        bool hit = false;
        switch (query_.kind) {
        case TLogQuery::Kind::reached: hit = success && press->level + 1 == query_.level; break;
        case TLogQuery::Kind::failed_at:
            hit = press->kind == Kind::failure && press->level == query_.level;
            break;
        case TLogQuery::Kind::record: hit = press->kind == Kind::record; break;
        case TLogQuery::Kind::text: break;
        }
        if (hit)
            out.push_back({0, static_cast<std::int32_t>(history_.line_length(line))});
        return;
    }
    history_.line_runs(line, runs_);
    text_.clear();
    for (const TLogRun& run : runs_)
        text_.append(run.text);
    if (!query_.match_case)
        std::transform(text_.begin(), text_.end(), text_.begin(), fold_case);
    // Matches do not overlap, as in every editor's find.
    const std::u16string_view haystack(text_);
    for (std::size_t at = haystack.find(needle_); at != std::u16string_view::npos;
         at = haystack.find(needle_, at + needle_.size()))
        out.push_back({static_cast<std::int32_t>(at), static_cast<std::int32_t>(needle_.size())});
}

const std::vector<TLogSearch::Span>& TLogSearch::spans_of(std::int64_t line) const
{
    notice_clear();
    const std::optional<std::uint64_t> key = history_.width_key(line);
    if (!key) {
        search(line, spans_);
        return spans_;
    }
    const auto found = by_key_.find(*key);
    if (found != by_key_.end())
        return found->second;
    std::vector<Span>& spans = by_key_[*key];
    search(line, spans);
    return spans;
}

void TLogSearch::matches_in(std::int64_t line, std::vector<TLogMatch>& out) const
{
    out.clear();
    for (const Span& span : spans_of(line))
        out.push_back({line, span.column, span.length});
}

std::int64_t TLogSearch::count_in(std::int64_t line) const
{
    return static_cast<std::int64_t>(spans_of(line).size());
}

std::optional<TLogMatch> TLogSearch::next_after(std::int64_t line, std::int64_t column) const
{
    const std::int64_t lines = history_.line_count();
    if (query_.empty())
        return std::nullopt;
    line = std::clamp<std::int64_t>(line, 0, lines - 1);
    // Once round, back to the starting line for a match before the column.
    for (std::int64_t step = 0; step <= lines; ++step) {
        const std::int64_t at = (line + step) % lines;
        for (const Span& span : spans_of(at))
            if (step > 0 || span.column > column)
                return TLogMatch{at, span.column, span.length};
    }
    return std::nullopt;
}

std::optional<TLogMatch> TLogSearch::previous_before(std::int64_t line, std::int64_t column) const
{
    const std::int64_t lines = history_.line_count();
    if (query_.empty())
        return std::nullopt;
    line = std::clamp<std::int64_t>(line, 0, lines - 1);
    for (std::int64_t step = 0; step <= lines; ++step) {
        const std::int64_t at = ((line - step) % lines + lines) % lines;
        const std::vector<Span>& spans = spans_of(at);
        for (auto span = spans.rbegin(); span != spans.rend(); ++span)
            if (step > 0 || span->column < column)
                return TLogMatch{at, span->column, span->length};
    }
    return std::nullopt;
}

bool TLogSearch::count_more(std::int64_t lines)
{
    notice_clear();
    const std::int64_t end = std::min(finished_lines(), counted_lines_ + lines);
    for (; counted_lines_ < end; ++counted_lines_) {
        const auto n = static_cast<std::uint64_t>(count_in(counted_lines_));
        const auto index = static_cast<std::size_t>(counted_lines_ / block);
        if (index >= block_counts_.size())
            block_counts_.resize(index + 1, 0);
        block_counts_[index] += n;
        counted_matches_ += n;
    }
    return !counted_all();
}

bool TLogSearch::counted_all() const
{
    notice_clear();
    return counted_lines_ >= finished_lines();
}

std::uint64_t TLogSearch::counted() const
{
    // The open last line is never counted for good: it may still grow.
    if (!counted_all())
        return counted_matches_;
    return counted_matches_ + static_cast<std::uint64_t>(count_in(finished_lines()));
}

std::optional<std::uint64_t> TLogSearch::index_of(const TLogMatch& match) const
{
    notice_clear();
    const bool open_line = match.line == finished_lines();
    if (match.line >= counted_lines_ && !(open_line && counted_all()))
        return std::nullopt;
    const std::int64_t first_of_block = match.line / block * block;
    std::uint64_t before = 0;
    for (std::int64_t b = 0; b < match.line / block; ++b)
        before += block_counts_[static_cast<std::size_t>(b)];
    for (std::int64_t line = first_of_block; line < match.line; ++line)
        before += static_cast<std::uint64_t>(count_in(line));
    for (const Span& span : spans_of(match.line))
        if (span.column < match.column)
            ++before;
    return before;
}

} // namespace korvex
