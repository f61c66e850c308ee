#include "ui/log/LogText.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace korvex::ui {
namespace {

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
    // Grown as it is read, never reserved on a guess: a guess per line is
    // gigabytes for a log of a hundred million. Stretches long enough for
    // that to matter go through LogCopy.
    QString text;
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
