/*
 * Encodes UTF-16 as UTF-8 into a buffer, which goes to the sink when it reaches 64 KiB or when
 * finish is called. The first refusal stays in ok_, and the sink is not called again after it.
 */
#include "engine/log/utf8_writer.h"

#include <cstdint>

namespace korvex {
namespace {

constexpr std::size_t piece = 64 * 1024;

void append_utf8(std::string& out, std::uint32_t code)
{
    // U+00E9, for example, takes the second branch and becomes the bytes C3 A9.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

TUtf8Writer::TUtf8Writer(const TByteSink& sink) : sink_(sink) { buffer_.reserve(piece + 64); }

void TUtf8Writer::put(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            buffer_.push_back(static_cast<char>(unit));
            continue;
        }
        std::uint32_t code = unit;
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Both halves must be in the same
        // call: a pair split over two puts becomes two U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((unit - 0xD800u) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            code = 0xFFFD;
        }
        append_utf8(buffer_, code);
    }
    // Checked after the whole text, so a piece can exceed 64 KiB but never ends inside a character
    // encoded here.
    flush_if_full();
}

void TUtf8Writer::put_bytes(std::string_view bytes)
{
    buffer_.append(bytes);
    flush_if_full();
}

void TUtf8Writer::flush_if_full()
{
    if (buffer_.size() >= piece)
        finish();
}

bool TUtf8Writer::finish()
{
    if (ok_ && !buffer_.empty())
        ok_ = sink_(buffer_);
    // Emptied after a refusal too, so dropped output does not pile up in memory.
    buffer_.clear();
    return ok_;
}

std::string utf8(std::u16string_view text)
{
    std::string bytes;
    const TByteSink sink = [&](std::string_view piece) {
        bytes += piece;
        return true;
    };
    TUtf8Writer writer(sink);
    writer.put(text);
    writer.finish();
    return bytes;
}

} // namespace korvex
