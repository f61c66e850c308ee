#include "ui/log/LogCopy.h"

#include "ui/OddsText.h"
#include "ui/log/LogText.h"

#include <limits>
#include <memory>
#include <vector>

namespace korvex::ui {
namespace {

// Lines a step reads, and how long a piece grows before the next one starts.
constexpr std::int64_t lines_a_step = 2048;
constexpr qsizetype piece_chars = qsizetype{8} << 20;
// What a step copies of the pieces into the whole: a few milliseconds.
constexpr qsizetype join_chars = qsizetype{4} << 20;

struct Copying {
    const TLogHistory& history;
    LogPosition from, to;
    qsizetype most;
    std::uint64_t clears;
    std::int64_t next;
    std::vector<QString> pieces;
    qsizetype chars = 0;
    std::vector<TLogRun> runs;
    // Joining: into `whole`, piece by piece.
    QString whole;
    std::size_t joined = 0;
    qsizetype joined_from = 0; // of that piece
    bool too_large = false;
};

constexpr std::int64_t line_end = std::numeric_limits<std::int64_t>::max();

LongWork::Step read_lines(Copying& c)
{
    const std::int64_t end = std::min(c.to.line + 1, c.next + lines_a_step);
    for (; c.next < end; ++c.next) {
        if (c.pieces.empty() || c.pieces.back().size() >= piece_chars)
            c.pieces.emplace_back();
        QString& piece = c.pieces.back();
        const qsizetype before = piece.size();
        append_line_text(c.history, c.next, c.next == c.from.line ? c.from.column : 0,
                         c.next == c.to.line ? c.to.column : line_end, piece, c.runs);
        if (c.next < c.to.line)
            piece.append(QLatin1Char('\n'));
        c.chars += piece.size() - before;
        if (c.chars > c.most) {
            c.too_large = true;
            c.pieces.clear();
            return LongWork::Step::done;
        }
    }
    if (c.next > c.to.line)
        c.whole.reserve(c.chars); // exactly what was read, nothing ahead of it
    return LongWork::Step::more;
}

LongWork::Step join_pieces(Copying& c)
{
    qsizetype budget = join_chars;
    while (c.joined < c.pieces.size() && budget > 0) {
        QString& piece = c.pieces[c.joined];
        const qsizetype take = std::min(budget, piece.size() - c.joined_from);
        c.whole.append(QStringView(piece).mid(c.joined_from, take));
        c.joined_from += take;
        budget -= take;
        if (c.joined_from == piece.size()) {
            piece = QString(); // its memory back as soon as it is copied
            ++c.joined;
            c.joined_from = 0;
        }
    }
    return c.joined < c.pieces.size() ? LongWork::Step::more : LongWork::Step::done;
}

} // namespace

void LogCopy::start(LongWork& work, const TLogHistory& history, LogPosition from, LogPosition to,
                    qsizetype most, std::function<void(QString)> copied,
                    std::function<void()> too_large)
{
    auto copying = std::make_shared<Copying>(
        Copying{history, from, to, most, history.clears(), from.line, {}, 0, {}, {}, 0, 0, false});
    LongWork::Job job;
    job.title = QStringLiteral("Copying\u2026");
    job.step = [copying, &work] {
        Copying& c = *copying;
        if (c.history.clears() != c.clears) {
            work.cancel();
            return LongWork::Step::done;
        }
        return c.next <= c.to.line ? read_lines(c) : join_pieces(c);
    };
    job.progress = [copying] {
        const Copying& c = *copying;
        const auto lines = static_cast<double>(c.to.line - c.from.line + 1);
        if (c.next <= c.to.line)
            return LongWork::Progress{
                0.9 * static_cast<double>(c.next - c.from.line) / lines,
                QStringLiteral("%1 of %2 lines")
                    .arg(grouped(static_cast<std::uint64_t>(c.next - c.from.line)),
                         grouped(static_cast<std::uint64_t>(c.to.line - c.from.line + 1)))};
        return LongWork::Progress{0.9 + 0.1 * static_cast<double>(c.whole.size()) /
                                            static_cast<double>(std::max<qsizetype>(c.chars, 1)),
                                  QString()};
    };
    job.finished = [copying, copied = std::move(copied),
                    too_large = std::move(too_large)](LongWork::End end) {
        if (end != LongWork::End::done)
            return;
        if (copying->too_large)
            too_large();
        else
            copied(std::move(copying->whole));
    };
    work.start(std::move(job));
}

} // namespace korvex::ui
