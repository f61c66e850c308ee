#pragma once
// Text written out as UTF-8 in pieces of a few tens of kilobytes, so a file
// of any size is written with a fixed buffer. Where the bytes go is the
// caller's: a file, a string in a test. A piece the destination refuses
// stops the writing; everything after it is dropped.

#include <functional>
#include <string>
#include <string_view>

namespace korvex {

// Takes a piece of bytes; false when it could not be written.
using TByteSink = std::function<bool(std::string_view)>;

class TUtf8Writer {
public:
    explicit TUtf8Writer(const TByteSink& sink);

    // UTF-16 text; a lone surrogate becomes U+FFFD.
    void put(std::u16string_view text);
    // Bytes that are UTF-8 already (markup, digits).
    void put_bytes(std::string_view bytes);
    // Hands over what is buffered; whether every piece was written.
    bool finish();
    bool ok() const { return ok_; }

private:
    void flush_if_full();

    const TByteSink& sink_;
    std::string buffer_;
    bool ok_ = true;
};

// The whole of `text` as UTF-8, for text short enough to hold twice.
std::string utf8(std::u16string_view text);

} // namespace korvex
