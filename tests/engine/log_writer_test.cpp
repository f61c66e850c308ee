// Writing the history out: the text is the lines joined as Copy joins them
// (the open last line, empty after a press, included),
// the page escapes every character that means markup and gives each run its
// look, UTF-16 becomes UTF-8 (pairs joined, lone halves replaced), and a
// destination that refuses a piece stops the writing.

#include "engine/log/log_writer.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using Kind = TPressLine::Kind;

std::string write(const std::function<bool(const TLogHistory&, const TByteSink&)>& writer,
                  const TLogHistory& history)
{
    std::string bytes;
    const TByteSink sink = [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    };
    EXPECT_TRUE(writer(history, sink));
    return bytes;
}

TEST(LogWriter, TextIsTheLinesJoinedAsCopyJoinsThem)
{
    TLogHistory history;
    EXPECT_EQ(write(write_log_text, history), "");
    history.append_press({Kind::safe_success, 0}, u"Caf\u00e9 \U0001F5E1");
    history.append_press({Kind::record, 1}, u"Caf\u00e9 \U0001F5E1");
    EXPECT_EQ(write(write_log_text, history),
              "Your Caf\xC3\xA9 \xF0\x9F\x97\xA1 has been successfully enchanted\n"
              "Your +1 Caf\xC3\xA9 \xF0\x9F\x97\xA1 has been successfully enchanted "
              "\xE2\x80\xA2 Record\n");
}

TEST(LogWriter, LoneSurrogatesBecomeReplacementCharacters)
{
    std::string bytes;
    const TByteSink sink = [&](std::string_view piece) {
        bytes.append(piece);
        return true;
    };
    TUtf8Writer out(sink);
    out.put(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00));
    ASSERT_TRUE(out.finish());
    EXPECT_EQ(bytes, "a\xEF\xBF\xBD"
                     "b\xEF\xBF\xBD");
}

TEST(LogWriter, HtmlEscapesMarkupAndGivesEachRunItsLook)
{
    TLogHistory history;
    history.append_run({u"<b>&\"'</b>\r\n", colors::white, true});
    history.append_run({u"plain", std::nullopt, false});
    history.append_run({u" bold", std::nullopt, true});
    const std::string page = write(
        [](const TLogHistory& h, const TByteSink& s) { return write_log_html(h, s); }, history);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("background: #242424; color: #808080;"), std::string::npos);
    EXPECT_NE(page.find("<pre>\n<span style=\"color: #ffffff; font-weight: bold;\">"
                        "&lt;b&gt;&amp;&quot;&#39;&lt;/b&gt;</span>\n"
                        "plain<span style=\"font-weight: bold;\"> bold</span></pre>"),
              std::string::npos)
        << page;
}

TEST(LogWriter, ARefusedPieceStopsTheWriting)
{
    TLogHistory history;
    for (int i = 0; i < 20000; ++i)
        history.append_press({Kind::safe_success, 1}, u"Bow");
    int pieces = 0;
    const TByteSink refuse_second = [&](std::string_view piece) {
        EXPECT_LE(piece.size(), 70u * 1024); // written in pieces, never whole
        return ++pieces < 2;
    };
    EXPECT_FALSE(write_log_text(history, refuse_second));
    EXPECT_EQ(pieces, 2);
    pieces = 0;
    EXPECT_FALSE(write_log_html(history, refuse_second));
    EXPECT_EQ(pieces, 2);
}

// Written in stretches while lines go on being added: the text is the log
// as it stood when the writer was made (its open line as it was then), each
// repeated line as it reads when read alone; a clear meanwhile ends the
// writing as failed.
TEST(LogWriter, StretchesHoldTheLogAsItStoodAndStopAtAClear)
{
    for (const TLogFormat format : {TLogFormat::text, TLogFormat::html}) {
        TLogHistory history;
        for (int i = 0; i < 1000; ++i)
            history.append_press({i % 7 == 0 ? Kind::failure : Kind::safe_success,
                                  static_cast<std::uint16_t>(i % 5)},
                                 i < 600 ? u"Bow" : u"Axe");
        history.append_run({u"open", std::nullopt, false});
        if (format == TLogFormat::text) {
            std::u16string joined;
            for (std::int64_t line = 0; line < history.line_count(); ++line) {
                for (const TLogRun& run : history.line_runs(line))
                    joined += run.text;
                if (line + 1 < history.line_count())
                    joined += u'\n';
            }
            std::string bytes;
            for (const char16_t c : joined)
                bytes.push_back(static_cast<char>(c)); // all ASCII here
            EXPECT_EQ(write(write_log_text, history), bytes);
        }
        const auto whole = [&](const TLogHistory& h, const TByteSink& sink) {
            return format == TLogFormat::html ? write_log_html(h, sink) : write_log_text(h, sink);
        };
        const std::string asked = write(whole, history);
        std::string bytes;
        TLogWriter writer(history, format, [&](std::string_view piece) {
            bytes.append(piece);
            return true;
        });
        while (writer.write_lines(7)) {
            history.append_run({u" more", std::nullopt, false});
            history.append_press({Kind::failure, 2}, u"Bow");
        }
        EXPECT_TRUE(writer.finish());
        EXPECT_EQ(bytes, asked);

        TLogWriter stopped(history, format, [](std::string_view) { return true; });
        EXPECT_TRUE(stopped.write_lines(7));
        history.clear_log();
        EXPECT_FALSE(stopped.write_lines(7));
        EXPECT_FALSE(stopped.finish());
    }
}

} // namespace
} // namespace korvex
