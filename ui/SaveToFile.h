#pragma once
// Writes a file whole or not at all: into a temporary file beside it that
// replaces the old one only once every byte is on disk (QSaveFile). A full
// disk, a missing folder or a refused rename leave whatever was there
// before, and no partial file.

#include "engine/log/utf8_writer.h"

#include <QString>

#include <string_view>

#include <functional>

class QFileDevice;

namespace korvex::ui {

// "Could not save “path”: why." The reason as the system gives it ("No
// space left on device"), whichever piece of the file it failed at.
QString save_failure(const QString& path, const QString& why);

// Writes every byte. A write the disk takes only part of is tried again for
// the rest, so that a full disk fails with its reason (a short write
// carries none).
bool write_all(QFileDevice& file, std::string_view bytes);

// `write` hands its bytes to the sink it is given. Returns what went wrong,
// in a sentence for the user, or nothing.
QString save_to_file(const QString& path, const std::function<bool(const TByteSink&)>& write);

} // namespace korvex::ui
