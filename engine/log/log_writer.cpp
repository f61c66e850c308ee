/*
 * Turns a log history into UTF-8 text or an HTML page and hands it to a byte sink. The constructor
 * fixes the line count, the clear count and the runs of the last line, and for HTML buffers the
 * head of the page. Calls to write_lines then carry next_ forward through put_lines until the last
 * line is out and the page is closed. finish has to follow, since the tail of the output waits in
 * the buffer until then.
 */
#include "engine/log/log_writer.h"

#include <cstdio>
#include <limits>
#include <utility>

namespace korvex {
namespace {

std::string css_colour(const TRgb& rgb)
{
    // Seven characters and the closing zero fill this exactly: 255, 128, 0 gives "#ff8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return text;
}

constexpr std::int64_t every_line = std::numeric_limits<std::int64_t>::max();

} // namespace

void put_html_escaped(TUtf8Writer& out, std::u16string_view text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case u'&': entity = "&amp;"; break;
        case u'<': entity = "&lt;"; break;
        case u'>': entity = "&gt;"; break;
        case u'"': entity = "&quot;"; break;
        case u'\'': entity = "&#39;"; break;
        default: continue;
        }
        // Unescaped stretches go out whole: for a<b this puts "a", then the entity, and start
        // moves to 2 so that "b" follows after the loop. Cuts fall only at ASCII characters, so a
        // surrogate pair is never split between two puts.
        out.put(text.substr(start, i - start));
        out.put_bytes(entity);
        start = i + 1;
    }
    out.put(text.substr(start));
}

TLogWriter::TLogWriter(const TLogHistory& history, TLogFormat format, TByteSink sink,
                       const THtmlLook& look)
    : history_(history), format_(format), sink_(std::move(sink)), out_(sink_), lines_(history.line_count()),
      clears_(history.clears())
{
    // Taken now because the open line may still change in the history before the writing gets to
    // it.
    history.line_runs(lines_ - 1, last_);
    if (format_ != TLogFormat::html)
        return;
    out_.put_bytes("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    put_html_escaped(out_, look.title);
    out_.put_bytes("</title>\n<style>\nbody { background: ");
    out_.put_bytes(css_colour(look.background));
    out_.put_bytes("; color: ");
    out_.put_bytes(css_colour(look.text));
    out_.put_bytes("; }\npre { font-family: Tahoma, sans-serif; }\n</style>\n</head>\n"
                   "<body>\n<pre>\n"); // the one line end a reader drops after <pre>
}

// Each line's runs in turn, the lines joined by "\n" as Copy joins them.
// Press lines of one kind, level and item (one width key) read the same, so
// each such line is turned into bytes once and copied after that: a log of
// a hundred million presses has a few hundred different lines.
template <typename PutRun>
void TLogWriter::put_lines(std::int64_t end, PutRun put_run)
{
    for (; next_ < end && out_.ok(); ++next_) {
        // Put before a line, not after it, so the joins stay right across calls and the last line
        // gets no line end.
        if (next_ > 0)
            out_.put_bytes("\n");
        if (next_ + 1 >= lines_) {
            for (const TLogRun& run : last_)
                put_run(out_, run);
            continue;
        }
        const std::optional<std::uint64_t> key = history_.width_key(next_);
        if (key) {
            if (const auto known = line_bytes_.find(*key); known != line_bytes_.end()) {
                out_.put_bytes(known->second);
                continue;
            }
        }
        history_.line_runs(next_, runs_);
        // Once the table is full, new kinds of line are written directly; those already kept are
        // still copied.
        if (!key || line_bytes_.size() >= most_lines_kept) {
            for (const TLogRun& run : runs_)
                put_run(out_, run);
            continue;
        }
        std::string bytes;
        {
            const TByteSink into = [&bytes](std::string_view piece) {
                bytes.append(piece);
                return true;
            };
            TUtf8Writer line(into);
            for (const TLogRun& run : runs_)
                put_run(line, run);
            // The line's writer buffers too, so bytes is incomplete until this call.
            line.finish();
        }
        out_.put_bytes(bytes);
        // Moved only after being written out, as the move gives the string away.
        line_bytes_.emplace(*key, std::move(bytes));
    }
}

// The look of the last span is not carried over the line end, so any line
// can be cut out of the page alone.
void TLogWriter::put_html_run(TUtf8Writer& out, const TLogRun& run)
{
    if (!run.color && !run.bold) {
        put_html_escaped(out, run.text);
        return;
    }
    out.put_bytes("<span style=\"");
    if (run.color) {
        out.put_bytes("color: ");
        out.put_bytes(css_colour(*run.color));
        out.put_bytes(";");
    }
    if (run.bold)
        out.put_bytes(run.color ? " font-weight: bold;" : "font-weight: bold;");
    out.put_bytes("\">");
    put_html_escaped(out, run.text);
    out.put_bytes("</span>");
}

bool TLogWriter::write_lines(std::int64_t count)
{
    if (ended_ || !out_.ok() || cleared())
        return false;
    // Compared with what is left rather than added first: next_ + count would overflow for
    // every_line once next_ is above 0.
    const std::int64_t end = count >= lines_ - next_ ? lines_ : next_ + count;
    if (format_ == TLogFormat::html)
        put_lines(end, [](TUtf8Writer& out, const TLogRun& run) { put_html_run(out, run); });
    else
        put_lines(end, [](TUtf8Writer& out, const TLogRun& run) { out.put(run.text); });
    if (next_ < lines_ && out_.ok())
        return true;
    if (format_ == TLogFormat::html && out_.ok())
        out_.put_bytes("</pre>\n</body>\n</html>\n");
    // Set after a refusal as well as at the end, so a further call cannot write the page's closing
    // tags twice.
    ended_ = true;
    return false;
}

// The flush comes first, so buffered bytes are handed over even when a clear makes the result
// false.
bool TLogWriter::finish() { return out_.finish() && !cleared(); }

bool write_log_text(const TLogHistory& history, const TByteSink& sink)
{
    TLogWriter writer(history, TLogFormat::text, sink);
    writer.write_lines(every_line);
    return writer.finish();
}

bool write_log_html(const TLogHistory& history, const TByteSink& sink, const THtmlLook& look)
{
    TLogWriter writer(history, TLogFormat::html, sink, look);
    writer.write_lines(every_line);
    return writer.finish();
}

} // namespace korvex
