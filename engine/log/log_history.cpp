#include "engine/log/log_history.h"

#include <algorithm>
#include <iterator>

namespace korvex {
namespace {

// Four bits of kind leave twelve of level: a climb crosses into new high bits
// every 4096 levels, which only rulebooks of thousands of levels ever do.
constexpr int level_bits = 12; // of an Entry, below the kind
constexpr std::uint16_t low_mask = (1u << level_bits) - 1;
constexpr std::uint16_t free_kind = 15; // no kind of press line: see free_at_
static_assert(static_cast<int>(TPressLine::Kind::protected_drop) < free_kind);
constexpr int high_bits_width = 16 - level_bits; // of a change in highs_, below its line
constexpr std::uint64_t high_mask = (1u << high_bits_width) - 1;
constexpr int block_bits = 12; // of a line number, within its block in block_highs_

std::uint64_t press_width_key(std::uint32_t name, std::uint32_t kind, std::uint32_t level)
{
    return std::uint64_t{name} << 24 | kind << 16 | level;
}

} // namespace

void TLogHistory::append_run(const TLogRun& run)
{
    split_lines(
        run.text,
        [&](std::u16string_view piece) {
            open_.push_back({std::u16string(piece), run.color, run.bold});
        },
        [this] { finish_open_line(); });
}

void TLogHistory::append_press(const TPressLine& line, const std::u16string& item)
{
    // The press before named the same item on a line of its own: the common
    // case, a press after a press, checked first as an auto-run makes
    // millions of them a second.
    if (open_.empty() && !name_changes_.empty() && names_[name_changes_.back().name] == item) {
        push_press(line);
        return;
    }
    // Kept compactly only when it makes a whole line of its own; a press
    // after unfinished free text, or a name that breaks lines itself, goes in
    // as runs.
    if (!open_.empty() || item.find_first_of(u"\r\n") != std::u16string::npos) {
        TLogSink::append_press(line, item);
        return;
    }
    if (name_changes_.empty() || names_[name_changes_.back().name] != item) {
        auto found = std::find(names_.begin(), names_.end(), item);
        if (found == names_.end())
            found = names_.insert(names_.end(), item);
        name_changes_.push_back({static_cast<std::int64_t>(lines_.size()),
                                 static_cast<std::uint32_t>(found - names_.begin())});
    }
    push_press(line);
}

void TLogHistory::clear_log()
{
    // Swapped out rather than cleared, so the memory goes back at once.
    lines_.clear();
    highs_.clear();
    block_highs_.clear();
    high_ = 0;
    std::vector<FreeLine>().swap(free_at_);
    std::vector<std::vector<TLogRun>>().swap(free_lines_);
    open_.clear();
    names_.clear();
    name_changes_.clear();
    ++clears_;
}

void TLogHistory::start_line()
{
    if ((lines_.size() & ((std::size_t{1} << block_bits) - 1)) == 0)
        block_highs_.push_back(static_cast<std::uint32_t>(highs_.size()));
}

void TLogHistory::push_press(const TPressLine& line)
{
    start_line();
    const auto high = static_cast<std::uint16_t>(line.level >> level_bits);
    if (high != high_) {
        highs_.push_back(static_cast<std::uint64_t>(lines_.size()) << high_bits_width | high);
        high_ = high;
    }
    lines_.push_back(static_cast<Entry>(static_cast<unsigned>(line.kind) << level_bits |
                                        (line.level & low_mask)));
}

std::size_t TLogHistory::highs_through(std::int64_t line) const
{
    // Found by halving among the changes of the line's block, a handful at
    // most where climbs are thousands of presses long.
    std::size_t below = 0;
    std::size_t above = highs_.size();
    if (const auto block = static_cast<std::size_t>(line >> block_bits);
        line >= 0 && block < block_highs_.size()) {
        below = block_highs_[block];
        if (block + 1 < block_highs_.size())
            above = block_highs_[block + 1];
    }
    while (below < above) {
        const std::size_t middle = below + (above - below) / 2;
        if (static_cast<std::int64_t>(highs_[middle] >> high_bits_width) <= line)
            below = middle + 1;
        else
            above = middle;
    }
    return below;
}

std::uint16_t TLogHistory::high_bits(std::int64_t line) const
{
    const std::size_t through = highs_through(line);
    return through == 0 ? 0 : static_cast<std::uint16_t>(highs_[through - 1] & high_mask);
}

std::optional<TPressLine> TLogHistory::press_at(std::int64_t line) const
{
    const Entry entry = lines_[static_cast<std::size_t>(line)];
    const auto kind = static_cast<std::uint16_t>(entry >> level_bits);
    if (kind == free_kind)
        return std::nullopt;
    return TPressLine{
        static_cast<TPressLine::Kind>(kind),
        static_cast<std::uint16_t>(high_bits(line) << level_bits | (entry & low_mask))};
}

std::uint32_t TLogHistory::free_index(std::int64_t line) const
{
    const auto found =
        std::lower_bound(free_at_.begin(), free_at_.end(), line,
                         [](const FreeLine& f, std::int64_t l) { return f.line < l; });
    return found->index;
}

void TLogHistory::finish_open_line()
{
    start_line();
    free_at_.push_back(
        {static_cast<std::int64_t>(lines_.size()), static_cast<std::uint32_t>(free_lines_.size())});
    lines_.push_back(static_cast<Entry>(free_kind << level_bits));
    free_lines_.push_back(std::move(open_));
    open_.clear();
}

std::uint32_t TLogHistory::name_index(std::int64_t line) const
{
    const auto after =
        std::upper_bound(name_changes_.begin(), name_changes_.end(), line,
                         [](std::int64_t l, const NameFrom& change) { return l < change.line; });
    return std::prev(after)->name;
}

void TLogHistory::line_runs(std::int64_t line, std::vector<TLogRun>& out) const
{
    const auto finished = static_cast<std::int64_t>(lines_.size());
    if (line < 0 || line > finished) {
        out.clear();
        return;
    }
    if (line == finished) {
        out = open_;
        return;
    }
    const std::optional<TPressLine> press = press_at(line);
    if (!press) {
        out = free_lines_[free_index(line)];
        return;
    }
    press_line_runs(*press, names_[name_index(line)], out);
    std::u16string& last = out.back().text;
    if (last.ends_with(u"\r\n"))
        last.resize(last.size() - 2);
}

std::vector<TLogRun> TLogHistory::line_runs(std::int64_t line) const
{
    std::vector<TLogRun> runs;
    line_runs(line, runs);
    return runs;
}

std::int64_t TLogHistory::line_length(std::int64_t line) const
{
    std::vector<TLogRun> runs;
    line_runs(line, runs);
    std::int64_t length = 0;
    for (const TLogRun& run : runs)
        length += static_cast<std::int64_t>(run.text.size());
    return length;
}

std::optional<std::uint64_t> TLogHistory::width_key(std::int64_t line) const
{
    if (line < 0 || line >= static_cast<std::int64_t>(lines_.size()))
        return std::nullopt;
    const std::optional<TPressLine> press = press_at(line);
    if (!press)
        return std::nullopt;
    return press_width_key(name_index(line), static_cast<std::uint32_t>(press->kind), press->level);
}

void TLogHistory::width_keys(std::int64_t from, std::span<std::uint64_t> out) const
{
    if (out.empty())
        return;
    // The name and the high bits in force, and the next change of each,
    // followed along instead of looked up for every line.
    const auto finished = static_cast<std::int64_t>(lines_.size());
    const std::int64_t first = std::clamp<std::int64_t>(from, 0, finished);
    std::size_t next_name = static_cast<std::size_t>(
        std::upper_bound(name_changes_.begin(), name_changes_.end(), first,
                         [](std::int64_t l, const NameFrom& change) { return l < change.line; }) -
        name_changes_.begin());
    std::uint32_t name = next_name == 0 ? 0 : name_changes_[next_name - 1].name;
    std::size_t next_high = highs_through(first);
    std::uint32_t high =
        next_high == 0 ? 0 : static_cast<std::uint32_t>(highs_[next_high - 1] & high_mask);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::int64_t line = from + static_cast<std::int64_t>(i);
        if (line < 0 || line >= finished) {
            out[i] = no_width_key;
            continue;
        }
        while (next_name < name_changes_.size() && name_changes_[next_name].line <= line)
            name = name_changes_[next_name++].name;
        while (next_high < highs_.size() &&
               static_cast<std::int64_t>(highs_[next_high] >> high_bits_width) <= line)
            high = static_cast<std::uint32_t>(highs_[next_high++] & high_mask);
        const Entry entry = lines_[static_cast<std::size_t>(line)];
        const std::uint32_t kind = entry >> level_bits;
        out[i] = kind == free_kind
                     ? no_width_key
                     : press_width_key(name, kind, high << level_bits | (entry & low_mask));
    }
}

std::optional<TPressLine> TLogHistory::press_line(std::int64_t line) const
{
    if (line < 0 || line >= static_cast<std::int64_t>(lines_.size()))
        return std::nullopt;
    return press_at(line);
}

std::size_t TLogHistory::stored_bytes() const
{
    std::size_t bytes =
        lines_.capacity() * sizeof(Entry) + highs_.capacity() * sizeof(std::uint64_t) +
        block_highs_.capacity() * sizeof(std::uint32_t) + free_at_.capacity() * sizeof(FreeLine) +
        name_changes_.capacity() * sizeof(NameFrom) +
        free_lines_.capacity() * sizeof(free_lines_[0]);
    for (const auto& runs : free_lines_)
        for (const TLogRun& run : runs)
            bytes += sizeof(TLogRun) + run.text.capacity() * sizeof(char16_t);
    for (const std::u16string& name : names_)
        bytes += sizeof(name) + name.capacity() * sizeof(char16_t);
    return bytes;
}

} // namespace korvex
