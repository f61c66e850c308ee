#pragma once
// The main log's history written out whole, line by line from the history
// itself, never as one string: plain text exactly as Copy gives it after
// Select All (lines joined by "\n", no line end after the last), or an HTML
// page with the log's colours and weights, each run a span of its own.

#include "engine/log/log.h"
#include "engine/log/log_history.h"
#include "engine/log/utf8_writer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvex {

// What runs without a colour of their own, and the page, look like.
struct THtmlLook {
    TRgb background = colors::log_background;
    TRgb text = colors::gray;
    std::u16string_view title = u"Korvex log";
};

enum class TLogFormat { text, html };

// The same writing in stretches of lines, for a caller that does other work
// between them. It writes the log as it stood when the writer was made:
// lines appended since are left out, and the open last line is kept as it
// was then. A clear of the history ends the writing (see cleared()).
class TLogWriter {
public:
    TLogWriter(const TLogHistory& history, TLogFormat format, TByteSink sink,
               const THtmlLook& look = {});
    TLogWriter(const TLogWriter&) = delete;
    TLogWriter& operator=(const TLogWriter&) = delete;

    // Writes up to `count` more lines, and the page's end after the last;
    // whether anything is left to write. Nothing is left once a piece was
    // refused or the history was cleared.
    bool write_lines(std::int64_t count);
    // Hands over what is buffered; whether every byte was taken.
    bool finish();
    bool cleared() const { return history_.clears() != clears_; }
    std::int64_t lines_written() const { return next_; }
    std::int64_t line_count() const { return lines_; }

private:
    template <typename PutRun>
    void put_lines(std::int64_t end, PutRun put_run);
    static void put_html_run(TUtf8Writer& out, const TLogRun& run);
    // Lines turned into bytes, kept by width key; at most this many.
    static constexpr std::size_t most_lines_kept = 1 << 16;

    const TLogHistory& history_;
    TLogFormat format_;
    TByteSink sink_; // kept here: the writer below holds it by reference
    TUtf8Writer out_;
    std::int64_t lines_;
    std::int64_t next_ = 0;
    std::uint64_t clears_;
    std::vector<TLogRun> last_; // the open line as it stood
    std::vector<TLogRun> runs_; // storage reused line after line
    std::unordered_map<std::uint64_t, std::string> line_bytes_;
    bool ended_ = false;
};

// Both return whether every byte was taken by `sink`.
bool write_log_text(const TLogHistory& history, const TByteSink& sink);
bool write_log_html(const TLogHistory& history, const TByteSink& sink, const THtmlLook& look = {});

// `text` with &, <, >, " and ' as entities.
void put_html_escaped(TUtf8Writer& out, std::u16string_view text);

} // namespace korvex
