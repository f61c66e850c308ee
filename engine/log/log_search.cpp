/*
 * Finds and counts the matches of one query in a TLogHistory that may grow meanwhile. search reads
 * a single line; the other methods spare calls to it by remembering spans by width key, counts by
 * item and kind, and sums of full blocks. seek_more and count_more work within a budget of lines,
 * so a caller can spread a long walk over several calls, and both draw on the same remembered
 * blocks. Const methods change these memories too. notice_clear has to run before they are used,
 * since a clear gives line numbers and keys new meanings.
 */
#include "engine/log/log_search.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace korvex {

// One unit folds to exactly one unit, so a column found in folded text is also the column in the
// line as written.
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
    // Runs first, so that what is set aside in earlier_ below belongs to the present history.
    notice_clear();
    if (query == query_)
        return;
    if (!query_.empty()) {
        // What was learnt about the old query is set aside, not dropped: going back to it later
        // resumes with its counts.
        earlier_.push_front(std::move(learnt_));
        if (earlier_.size() > queries_kept)
            earlier_.pop_back();
    }
    query_ = std::move(query);
    needle_ = query_.text;
    if (!query_.match_case)
        std::transform(needle_.begin(), needle_.end(), needle_.begin(), fold_case);
    // A press line writes its level once, in figures, and nowhere else: a
    // text without figures can't reach into it, so it matches alike (the
    // columns after the level moved) at every level of a kind.
    by_kind_ = query_.kind == TLogQuery::Kind::text &&
               std::none_of(needle_.begin(), needle_.end(),
                            [](char16_t unit) { return unit >= u'0' && unit <= u'9'; });
    const auto same = std::find_if(earlier_.begin(), earlier_.end(), [this](const Learnt& l) {
        return l.query == query_ && l.clears == history_.clears();
    });
    if (same != earlier_.end()) {
        learnt_ = std::move(*same);
        earlier_.erase(same);
    } else {
        learnt_ = Learnt{query_, history_.clears(), {}, 0, 0, {}};
    }
    // Both caches hold answers for the previous needle; -1 means that no block is held in lines_.
    by_key_.clear();
    lines_block_ = -1;
}

void TLogSearch::notice_clear() const
{
    if (learnt_.clears == history_.clears())
        return;
    // The history numbers its item names from 0 again after a clear, so an old key could stand for
    // another item and hand out its counts.
    learnt_ = Learnt{query_, history_.clears(), {}, 0, 0, {}};
    earlier_.clear();
    by_key_.clear();
    lines_block_ = -1;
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
        // A query by kind has no text to point at, so a hit is reported as one span over the whole
        // line.
        bool hit = false;
        switch (query_.kind) {
        // A success line names the level before the press: "Your +4 ..." answers a query for
        // reached 5.
        case TLogQuery::Kind::reached: hit = success && press->level + 1 == query_.level; break;
        case TLogQuery::Kind::failed_at:
            hit = TPressLine::failed(press->kind) && press->level == query_.level;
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
    // The runs are joined before searching, so a match may cross from one run into the next, as
    // from a record's message into its tag.
    for (const TLogRun& run : runs_)
        text_.append(run.text);
    if (!query_.match_case)
        std::transform(text_.begin(), text_.end(), text_.begin(), fold_case);
    // Matches do not overlap, as in every editor's find.
    const std::u16string_view haystack(text_);
    // Going on after the whole needle gives two matches for "aa" in "aaaa", at columns 0 and 2,
    // not three.
    for (std::size_t at = haystack.find(needle_); at != std::u16string_view::npos;
         at = haystack.find(needle_, at + needle_.size()))
        out.push_back({static_cast<std::int32_t>(at), static_cast<std::int32_t>(needle_.size())});
}

// The spans hold columns but no line number, which lets lines with the same key share them. Use
// the result before calling again: for lines without a key it is the one buffer spans_, which the
// next such call overwrites.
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
    // The entry is made even if the search finds nothing, so a key without matches isn't searched
    // again either.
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

std::uint16_t TLogSearch::line_count_of(std::uint64_t key, std::int64_t line) const
{
    // Takes apart the key the history builds: item from bit 24 up, kind in the eight bits below,
    // level in the low sixteen. 0x201000A is item 2, kind 1, level 10.
    const auto code = static_cast<std::uint32_t>(key & 0xFF'FFFF);
    const std::uint32_t kind = code >> 16;
    // no_width_key has all bits set and must be caught before its upper bits are used as an index,
    // or the resize below would ask for an enormous table. Such lines are searched each time and
    // nothing is remembered.
    if (key == TLogHistory::no_width_key || kind >= kinds) {
        search(line, count_spans_);
        return static_cast<std::uint16_t>(count_spans_.size());
    }
    const auto item = static_cast<std::size_t>(key >> 24);
    if (learnt_.items.size() <= item)
        learnt_.items.resize(item + 1);
    std::vector<std::uint16_t>& counts = learnt_.items[item][kind];
    const std::uint32_t slot = slot_of(code);
    if (slot >= counts.size())
        counts.resize(slot + 1, unknown_line);
    // The first line to reach a slot is searched and answers for the later ones that share it.
    if (counts[slot] == unknown_line) {
        search(line, count_spans_);
        counts[slot] = static_cast<std::uint16_t>(count_spans_.size());
    }
    return counts[slot];
}

const std::vector<std::uint16_t>& TLogSearch::block_lines(std::int64_t b) const
{
    notice_clear();
    const std::int64_t lines = history_.line_count();
    const std::int64_t finished = lines - 1;
    const std::int64_t begin = b * block;
    const std::int64_t end = std::min(begin + block, lines);
    if (lines_block_ != b || lines_end_ != end) {
        lines_.resize(static_cast<std::size_t>(std::max<std::int64_t>(end - begin, 0)));
        // The open line gets no key; its place in lines_ is filled at the end of the method.
        const std::int64_t written = std::min(end, finished);
        keys_.resize(static_cast<std::size_t>(std::max<std::int64_t>(written - begin, 0)));
        history_.width_keys(begin, keys_);
        // What is known is looked up here; the rest, a line of each kind
        // (and level), is read once by line_count_of.
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            const std::uint64_t key = keys_[i];
            const auto item = static_cast<std::size_t>(key >> 24);
            const auto code = static_cast<std::uint32_t>(key & 0xFF'FFFF);
            const std::uint32_t kind = code >> 16;
            if (key != TLogHistory::no_width_key && item < learnt_.items.size() && kind < kinds) {
                // Looked up again for each line, because line_count_of may grow these tables and
                // move what a kept reference pointed to.
                const std::vector<std::uint16_t>& counts = learnt_.items[item][kind];
                const std::uint32_t slot = slot_of(code);
                if (slot < counts.size() && counts[slot] != unknown_line) {
                    lines_[i] = counts[slot];
                    continue;
                }
            }
            lines_[i] = line_count_of(key, begin + static_cast<std::int64_t>(i));
        }
        lines_block_ = b;
        lines_end_ = end;
        // Only a full block of finished lines is remembered, as its sum can't change before the
        // next clear. The test for unknown_block keeps a sum from being added to known twice.
        if (end - begin == block && end <= finished) {
            const auto index = static_cast<std::size_t>(b);
            if (learnt_.blocks.size() <= index)
                learnt_.blocks.resize(index + 1, unknown_block);
            if (learnt_.blocks[index] == unknown_block) {
                std::uint32_t sum = 0;
                for (const std::uint16_t n : lines_)
                    sum += n;
                learnt_.blocks[index] = sum;
                learnt_.known += sum;
            }
        }
    }
    // The open last line may still grow: read afresh every time.
    if (end == lines && end > begin)
        lines_.back() = static_cast<std::uint16_t>(count_in(finished));
    return lines_;
}

// Nothing means not known yet, which differs from a known 0. Call notice_clear first, as the
// callers here do; this method doesn't check for a clear itself.
std::optional<std::uint32_t> TLogSearch::known_block(std::int64_t b) const
{
    const auto index = static_cast<std::size_t>(b);
    if (b >= full_blocks() || index >= learnt_.blocks.size() ||
        learnt_.blocks[index] == unknown_block)
        return std::nullopt;
    return learnt_.blocks[index];
}

// Only sets up the walk, reading no line; seek_more does the looking. An empty query is done at
// once, without a match.
TLogSeek TLogSearch::seek(std::int64_t line, std::int64_t column, bool forward) const
{
    TLogSeek seek;
    seek.line = std::clamp<std::int64_t>(line, 0, history_.line_count() - 1);
    seek.column = column;
    seek.forward = forward;
    seek.at = seek.line;
    seek.clears = history_.clears();
    seek.done = query_.empty();
    return seek;
}

// Carries the walk on block by block until a match, a full round or the end of the budget. All
// progress is kept in `seek`, so a later call goes on from seek.at. The budget is checked between
// blocks, so even a small one lets a whole block be read.
void TLogSearch::seek_more(TLogSeek& seek, std::int64_t lines) const
{
    notice_clear();
    // Line numbers from before a clear mean nothing now, so the walk ends without a match.
    if (seek.clears != history_.clears())
        seek.done = true;
    for (std::int64_t walked = 0; !seek.done && walked < lines;) {
        const std::int64_t count = history_.line_count();
        if (seek.forward && !seek.wrapped && seek.at >= count) {
            seek.wrapped = true;
            seek.at = 0;
        } else if (!seek.forward && !seek.wrapped && seek.at < 0) {
            seek.wrapped = true;
            seek.at = count - 1;
        }
        // Round once: back at the start line, which is looked at again
        // whole for a match on the other side of the column.
        if (seek.wrapped && (seek.forward ? seek.at > seek.line : seek.at < seek.line)) {
            seek.done = true;
            break;
        }
        const std::int64_t b = seek.at / block;
        const std::int64_t first = b * block;
        const std::int64_t last = std::min(first + block, count) - 1;
        // The lines of this block still to look at, in walking order.
        const std::int64_t stop = seek.forward
                                      ? (seek.wrapped ? std::min(last, seek.line) : last)
                                      : (seek.wrapped ? std::max(first, seek.line) : first);
        const std::optional<std::uint32_t> known = known_block(b);
        if (known && *known == 0) {
            ++walked; // a block known to hold nothing costs next to nothing
        } else {
            const std::vector<std::uint16_t>& in_lines = block_lines(b);
            walked += block;
            const std::int64_t step = seek.forward ? 1 : -1;
            for (std::int64_t line = seek.at; line != stop + step; line += step) {
                if (in_lines[static_cast<std::size_t>(line - first)] == 0)
                    continue;
                const std::vector<Span>& spans = spans_of(line);
                // On the first visit to the start line only matches strictly beyond the column
                // count: with matches at 3 and 9, going forward from 3 takes 9. After the wrap the
                // line counts whole, so a lone match is found again.
                const bool whole = line != seek.line || seek.wrapped;
                const auto take = [&](const Span& span) {
                    seek.match = TLogMatch{line, span.column, span.length};
                    seek.done = true;
                };
                if (seek.forward) {
                    for (const Span& span : spans)
                        if (whole || span.column > seek.column) {
                            take(span);
                            return;
                        }
                } else {
                    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
                        if (whole || span->column < seek.column) {
                            take(*span);
                            return;
                        }
                }
            }
        }
        seek.at = stop + (seek.forward ? 1 : -1);
    }
}

// Searches to the end in one call, as the budget can't run out first; on a long log this may read
// every block.
std::optional<TLogMatch> TLogSearch::next_after(std::int64_t line, std::int64_t column) const
{
    TLogSeek walk = seek(line, column, true);
    seek_more(walk, std::numeric_limits<std::int64_t>::max());
    return walk.match;
}

std::optional<TLogMatch> TLogSearch::previous_before(std::int64_t line, std::int64_t column) const
{
    TLogSeek walk = seek(line, column, false);
    seek_more(walk, std::numeric_limits<std::int64_t>::max());
    return walk.match;
}

// Returns true while full blocks are left to count. Blocks whose sum is already known, from a
// search for instance, cost one line of the budget instead of a whole block.
bool TLogSearch::count_more(std::int64_t lines)
{
    notice_clear();
    const std::int64_t blocks = full_blocks();
    for (std::int64_t walked = 0; learnt_.counted_blocks < blocks && walked < lines;
         ++learnt_.counted_blocks) {
        if (known_block(learnt_.counted_blocks)) {
            ++walked;
            continue;
        }
        block_lines(learnt_.counted_blocks);
        walked += block;
    }
    return !counted_all();
}

// Compared with full_blocks() on each call, so lines that complete another block make this false
// again until count_more catches up.
bool TLogSearch::counted_all() const
{
    notice_clear();
    return learnt_.counted_blocks >= full_blocks();
}

// Before counting is complete this is a partial sum. It may include blocks further on that a seek
// has read out of order.
std::uint64_t TLogSearch::counted() const
{
    // The last block, the open line in it, is never counted for good: it
    // may still grow. It is read again each time, once the rest is counted.
    if (!counted_all())
        return learnt_.known;
    std::uint64_t sum = learnt_.known;
    for (const std::uint16_t n : block_lines(full_blocks()))
        sum += n;
    return sum;
}

// Gives how many matches come before this one, so the first has index 0. Nothing is returned for a
// line outside the log or while a block before it is unknown; whether `match` itself exists isn't
// checked.
std::optional<std::uint64_t> TLogSearch::index_of(const TLogMatch& match) const
{
    notice_clear();
    const std::int64_t b = match.line / block;
    if (match.line < 0 || match.line >= history_.line_count() ||
        (b == full_blocks() && !counted_all()))
        return std::nullopt;
    std::uint64_t before = 0;
    for (std::int64_t earlier = 0; earlier < b; ++earlier) {
        const std::optional<std::uint32_t> known = known_block(earlier);
        if (!known)
            return std::nullopt;
        before += *known;
    }
    const std::vector<std::uint16_t>& in_lines = block_lines(b);
    // With 12 matches in earlier blocks, 3 on earlier lines of this block and 1 further left on
    // the same line, the index is 16.
    for (std::int64_t line = b * block; line < match.line; ++line)
        before += in_lines[static_cast<std::size_t>(line - b * block)];
    for (const Span& span : spans_of(match.line))
        if (span.column < match.column)
            ++before;
    return before;
}

} // namespace korvex
