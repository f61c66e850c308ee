#include "engine/log/log_history.h"

#include <algorithm>
#include <iterator>

namespace korvex {
namespace {

constexpr std::uint32_t free_bit = 0x8000'0000u; // a line's bits naming a free-form line
constexpr int level_bits = 13;                   // of an Entry, below the kind
constexpr std::uint16_t wide_kind = 7;           // no kind of press line: see wide_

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
        push_line(static_cast<std::uint32_t>(line.kind) << 16 | line.level);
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
    push_line(static_cast<std::uint32_t>(line.kind) << 16 | line.level);
}

void TLogHistory::clear_log()
{
    // Swapped out rather than cleared, so the memory goes back at once.
    lines_.clear();
    std::vector<Wide>().swap(wide_);
    std::vector<std::vector<TLogRun>>().swap(free_lines_);
    open_.clear();
    names_.clear();
    name_changes_.clear();
    ++clears_;
}

void TLogHistory::push_line(std::uint32_t bits)
{
    const std::uint32_t kind = bits >> 16;
    const std::uint32_t level = bits & 0xFFFF;
    if (kind < wide_kind && level < (1u << level_bits) - 1) {
        lines_.push_back(static_cast<Entry>(kind << level_bits | level));
        return;
    }
    wide_.push_back({static_cast<std::int64_t>(lines_.size()), bits});
    lines_.push_back(static_cast<Entry>(wide_kind << level_bits));
}

std::uint32_t TLogHistory::bits_of(std::int64_t line) const
{
    const Entry entry = lines_[static_cast<std::size_t>(line)];
    const std::uint32_t kind = entry >> level_bits;
    if (kind != wide_kind)
        return kind << 16 | (entry & ((1u << level_bits) - 1));
    const auto wide = std::lower_bound(wide_.begin(), wide_.end(), line,
                                       [](const Wide& w, std::int64_t l) { return w.line < l; });
    return wide->bits;
}

void TLogHistory::finish_open_line()
{
    push_line(free_bit | static_cast<std::uint32_t>(free_lines_.size()));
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
    const std::uint32_t bits = bits_of(line);
    if (bits & free_bit) {
        out = free_lines_[bits & ~free_bit];
        return;
    }
    const TPressLine press{static_cast<TPressLine::Kind>(bits >> 16 & 0xFF),
                           static_cast<std::uint16_t>(bits & 0xFFFF)};
    press_line_runs(press, names_[name_index(line)], out);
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
    const std::uint32_t bits = bits_of(line);
    if (bits & free_bit)
        return std::nullopt;
    return std::uint64_t{name_index(line)} << 24 | bits;
}

void TLogHistory::width_keys(std::int64_t from, std::span<std::uint64_t> out) const
{
    if (out.empty())
        return;
    // The name in force, and its next change, followed along instead of
    // looked up for every line.
    const auto finished = static_cast<std::int64_t>(lines_.size());
    const std::int64_t first = std::clamp<std::int64_t>(from, 0, finished);
    std::size_t next_name = static_cast<std::size_t>(
        std::upper_bound(name_changes_.begin(), name_changes_.end(), first,
                         [](std::int64_t l, const NameFrom& change) { return l < change.line; }) -
        name_changes_.begin());
    std::uint32_t name = next_name == 0 ? 0 : name_changes_[next_name - 1].name;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::int64_t line = from + static_cast<std::int64_t>(i);
        if (line < 0 || line >= finished) {
            out[i] = no_width_key;
            continue;
        }
        while (next_name < name_changes_.size() && name_changes_[next_name].line <= line)
            name = name_changes_[next_name++].name;
        const std::uint32_t bits = bits_of(line);
        out[i] = bits & free_bit ? no_width_key : std::uint64_t{name} << 24 | bits;
    }
}

std::optional<TPressLine> TLogHistory::press_line(std::int64_t line) const
{
    if (line < 0 || line >= static_cast<std::int64_t>(lines_.size()))
        return std::nullopt;
    const std::uint32_t bits = bits_of(line);
    if (bits & free_bit)
        return std::nullopt;
    return TPressLine{static_cast<TPressLine::Kind>(bits >> 16 & 0xFF),
                      static_cast<std::uint16_t>(bits & 0xFFFF)};
}

std::size_t TLogHistory::stored_bytes() const
{
    std::size_t bytes = lines_.capacity() * sizeof(Entry) + wide_.capacity() * sizeof(Wide) +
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
