#include "ui/log/LogCopy.h"

#include "ui/OddsText.h"
#include "ui/log/LogText.h"

#include <limits>
#include <memory>
#include <vector>

namespace korvex::ui {
namespace {

// Lines a step reads: a few hundred microseconds' worth.
constexpr std::int64_t lines_a_step = 512;
constexpr std::int64_t line_end = std::numeric_limits<std::int64_t>::max();

struct Copying {
    const TLogHistory& history;
    LogPosition from, to;
    qsizetype most;
    std::uint64_t clears;
    std::int64_t next;
    // Grown as it is read. Where the system can (Linux), a string this large
    // grows by remapping its pages rather than copying them, so no step
    // pays for the text before it.
    QString text;
    std::vector<TLogRun> runs;
    bool too_large = false;
};

LongWork::Step read_lines(Copying& c)
{
    if (c.next == c.from.line && LogCopy::clearly_too_large(c.history, c.from, c.to, c.most)) {
        c.too_large = true;
        return LongWork::Step::done;
    }
    const std::int64_t end = std::min(c.to.line + 1, c.next + lines_a_step);
    for (; c.next < end; ++c.next) {
        append_line_text(c.history, c.next, c.next == c.from.line ? c.from.column : 0,
                         c.next == c.to.line ? c.to.column : line_end, c.text, c.runs);
        if (c.next < c.to.line)
            c.text.append(QLatin1Char('\n'));
        if (c.text.size() > c.most) {
            c.too_large = true;
            c.text = QString();
            return LongWork::Step::done;
        }
    }
    return c.next <= c.to.line ? LongWork::Step::more : LongWork::Step::done;
}

} // namespace

// Press lines differ little in length, so a few hundred spread over the
// stretch tell its size well enough to refuse one far too large at once,
// before reading a gigabyte of it.
bool LogCopy::clearly_too_large(const TLogHistory& history, LogPosition from, LogPosition to,
                                qsizetype most)
{
    constexpr std::int64_t samples = 256;
    const std::int64_t lines = to.line - from.line + 1;
    if (lines * 2 <= most / 64) // however long its lines, unless they are very long
        return false;
    std::int64_t sampled = 0;
    for (std::int64_t i = 0; i < samples; ++i)
        sampled += history.line_length(from.line + lines * i / samples) + 1;
    const double estimate = static_cast<double>(sampled) / samples * static_cast<double>(lines);
    return estimate > static_cast<double>(most);
}

void LogCopy::start(LongWork& work, const TLogHistory& history, LogPosition from, LogPosition to,
                    qsizetype most, std::function<void(QString)> copied,
                    std::function<void()> too_large)
{
    auto copying = std::make_shared<Copying>(
        Copying{history, from, to, most, history.clears(), from.line, {}, {}, false});
    LongWork::Job job;
    job.title = QStringLiteral("Copying\u2026");
    job.step = [copying, &work] {
        Copying& c = *copying;
        if (c.history.clears() != c.clears) {
            work.cancel();
            return LongWork::Step::done;
        }
        return read_lines(c);
    };
    job.progress = [copying] {
        const Copying& c = *copying;
        const auto done = static_cast<std::uint64_t>(c.next - c.from.line);
        const auto lines = static_cast<std::uint64_t>(c.to.line - c.from.line + 1);
        return LongWork::Progress{static_cast<double>(done) / static_cast<double>(lines),
                                  QStringLiteral("%1 of %2 lines").arg(grouped(done), grouped(lines))};
    };
    job.finished = [copying, copied = std::move(copied),
                    too_large = std::move(too_large)](LongWork::End end) {
        if (end != LongWork::End::done)
            return;
        if (copying->too_large)
            too_large();
        else
            copied(std::move(copying->text));
    };
    work.start(std::move(job));
}

} // namespace korvex::ui
