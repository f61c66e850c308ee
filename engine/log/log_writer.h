#pragma once
// The main log's history written out whole, line by line from the history
// itself, never as one string: plain text exactly as Copy gives it after
// Select All (lines joined by "\n", no line end after the last), or an HTML
// page with the log's colours and weights, each run a span of its own.

#include "engine/log/log.h"
#include "engine/log/log_history.h"
#include "engine/log/utf8_writer.h"

#include <string_view>

namespace korvex {

// What runs without a colour of their own, and the page, look like.
struct THtmlLook {
    TRgb background = colors::log_background;
    TRgb text = colors::gray;
    std::u16string_view title = u"Korvex log";
};

// Both return whether every byte was taken by `sink`.
bool write_log_text(const TLogHistory& history, const TByteSink& sink);
bool write_log_html(const TLogHistory& history, const TByteSink& sink, const THtmlLook& look = {});

// `text` with &, <, >, " and ' as entities.
void put_html_escaped(TUtf8Writer& out, std::u16string_view text);

} // namespace korvex
