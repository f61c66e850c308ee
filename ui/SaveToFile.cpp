#include "ui/SaveToFile.h"

#include <QDir>
#include <QSaveFile>

namespace korvex::ui {

QString save_failure(const QString& path, const QString& why)
{
    return QStringLiteral("Could not save \u201c%1\u201d: %2.")
        .arg(QDir::toNativeSeparators(path), why);
}

bool write_all(QFileDevice& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

QString save_to_file(const QString& path, const std::function<bool(const TByteSink&)>& write)
{
    QSaveFile file(path);
    const auto failed = [&](const QString& why) { return save_failure(path, why); };
    // Unbuffered: a write that fails says why at once (the writer hands over
    // pieces of tens of kilobytes, so nothing is gained by a buffer).
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    const TByteSink sink = [&file](std::string_view bytes) { return write_all(file, bytes); };
    if (!write(sink)) {
        const QString why = file.errorString();
        file.cancelWriting();
        return failed(why);
    }
    if (!file.commit())
        return failed(file.errorString());
    return {};
}

} // namespace korvex::ui
