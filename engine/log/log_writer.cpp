#include "engine/log/log_writer.h"

#include <cstdio>
#include <vector>

namespace korvex {
namespace {

std::string css_colour(const TRgb& rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return text;
}

// Each line's runs in turn, the lines joined by "\n" as Copy joins them.
template <typename PutRun>
void put_lines(const TLogHistory& history, TUtf8Writer& out, PutRun put_run)
{
    std::vector<TLogRun> runs;
    const std::int64_t lines = history.line_count();
    for (std::int64_t line = 0; line < lines && out.ok(); ++line) {
        if (line > 0)
            out.put_bytes("\n");
        history.line_runs(line, runs);
        for (const TLogRun& run : runs)
            put_run(run);
    }
}

} // namespace

bool write_log_text(const TLogHistory& history, const TByteSink& sink)
{
    TUtf8Writer out(sink);
    put_lines(history, out, [&](const TLogRun& run) { out.put(run.text); });
    return out.finish();
}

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
        out.put(text.substr(start, i - start));
        out.put_bytes(entity);
        start = i + 1;
    }
    out.put(text.substr(start));
}

bool write_log_html(const TLogHistory& history, const TByteSink& sink, const THtmlLook& look)
{
    TUtf8Writer out(sink);
    out.put_bytes("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
    put_html_escaped(out, look.title);
    out.put_bytes("</title>\n<style>\nbody { background: ");
    out.put_bytes(css_colour(look.background));
    out.put_bytes("; color: ");
    out.put_bytes(css_colour(look.text));
    out.put_bytes("; }\npre { font-family: Tahoma, sans-serif; }\n</style>\n</head>\n"
                  "<body>\n<pre>\n"); // the one line end a reader drops after <pre>
    // Each line's runs as spans; the look of the last span is not carried
    // over the line end, so any line can be cut out of the page alone.
    put_lines(history, out, [&](const TLogRun& run) {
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
    });
    out.put_bytes("</pre>\n</body>\n</html>\n");
    return out.finish();
}

} // namespace korvex
