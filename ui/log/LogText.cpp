#include "ui/log/LogText.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace korvex::ui {
namespace {

// A whole history copied is some hundred megabytes written at once into
// fresh memory. Where the kernel can back that with huge pages, it takes a
// few hundred faults instead of some thirty thousand, which on virtual
// machines is most of the time a copy takes. Only whole huge pages inside
// the buffer are asked for; anywhere else this is a no-op.
void ask_for_huge_pages(void* data, qsizetype bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    if (bytes < static_cast<qsizetype>(4 * huge))
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (begin + static_cast<std::uintptr_t>(bytes)) & ~(huge - 1);
    if (first < last)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

constexpr std::int64_t line_end = std::numeric_limits<std::int64_t>::max();

} // namespace

void append_line_text(const TLogHistory& history, std::int64_t line, std::int64_t from,
                      std::int64_t to, QString& out, std::vector<TLogRun>& runs)
{
    history.line_runs(line, runs);
    std::int64_t at = 0;
    for (const TLogRun& run : runs) {
        const auto length = static_cast<std::int64_t>(run.text.size());
        const std::int64_t begin = std::max(from - at, std::int64_t{0});
        const std::int64_t end = std::min(to - at, length);
        if (begin < end)
            out.append(QStringView(run.text.data() + begin, static_cast<qsizetype>(end - begin)));
        at += length;
    }
}

QString line_text(const TLogHistory& history, std::int64_t line)
{
    QString text;
    std::vector<TLogRun> runs;
    append_line_text(history, line, 0, line_end, text, runs);
    return text;
}

QString text_between(const TLogHistory& history, LogPosition from, LogPosition to)
{
    // One pass into one buffer: a million lines copy in a fraction of a
    // second. The guess of 64 characters a line saves most regrowing.
    QString text;
    text.reserve(static_cast<qsizetype>((to.line - from.line + 1) * 64));
    ask_for_huge_pages(text.data(), text.capacity() * qsizetype{sizeof(QChar)});
    std::vector<TLogRun> runs;
    for (std::int64_t line = from.line; line <= to.line; ++line) {
        append_line_text(history, line, line == from.line ? from.column : 0,
                         line == to.line ? to.column : line_end, text, runs);
        if (line < to.line)
            text.append(QLatin1Char('\n'));
    }
    return text;
}

} // namespace korvex::ui
