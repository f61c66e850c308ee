#include "ui/SaveToFile.h"

#include <QDir>
#include <QSaveFile>

namespace korvex::ui {

QString save_to_file(const QString& path, const std::function<bool(const TByteSink&)>& write)
{
    QSaveFile file(path);
    const auto failed = [&](const QString& why) {
        return QStringLiteral("Could not save \u201c%1\u201d: %2.")
            .arg(QDir::toNativeSeparators(path), why);
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    const TByteSink sink = [&file](std::string_view bytes) {
        return file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
    };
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
