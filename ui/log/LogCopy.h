#pragma once
// Copy of a stretch of the log too long to copy within a frame, as long
// work: the text grows line by line as it is read (nothing is reserved for
// lines not yet read). A stretch whose text passes most_chars is not for a
// clipboard: the copy stops there, hands back nothing and says so.

#include "engine/log/log_history.h"
#include "ui/LongWork.h"
#include "ui/log/LogPosition.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace korvex::ui {

struct LogCopy {
    // Stretches of up to this many lines are copied at once.
    static constexpr std::int64_t lines_at_once = 100'000;
    // Text past this many UTF-16 units (a gigabyte in memory, half that as
    // UTF-8 on the clipboard) is refused.
    static constexpr qsizetype most_chars = qsizetype{1} << 29;

    // Copies [from, to) on `work`: `copied` takes the text once it is whole;
    // `too_large` hears of a stretch past `most` characters. A clear of the
    // log ends the copy unheard, as a cancel does.
    // Whether [from, to] clearly holds more than `most` characters, told from
    // the lengths of a few hundred lines spread over it without reading it.
    static bool clearly_too_large(const TLogHistory& history, LogPosition from, LogPosition to,
                                  qsizetype most);

    static void start(LongWork& work, const TLogHistory& history, LogPosition from,
                      LogPosition to, qsizetype most, std::function<void(QString)> copied,
                      std::function<void()> too_large);
};

} // namespace korvex::ui
