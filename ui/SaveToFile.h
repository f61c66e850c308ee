#pragma once
// Writes a file whole or not at all: into a temporary file beside it that
// replaces the old one only once every byte is on disk (QSaveFile). A full
// disk, a missing folder or a refused rename leave whatever was there
// before, and no partial file.

#include "engine/log/utf8_writer.h"

#include <QString>

#include <functional>

namespace korvex::ui {

// `write` hands its bytes to the sink it is given. Returns what went wrong,
// in a sentence for the user, or nothing.
QString save_to_file(const QString& path, const std::function<bool(const TByteSink&)>& write);

} // namespace korvex::ui
