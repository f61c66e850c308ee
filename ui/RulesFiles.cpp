/*
 * Reads a rulebook from a file the user picks and writes one to a file the save dialog returns.
 * Opening shows no message itself: it hands back the rules, a refusal to display, or neither when
 * cancelled. Saving does report its failure, through the message box it is given.
 */
#include "ui/RulesFiles.h"

#include "engine/rules/rules_file.h"
#include "ui/SaveToFile.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace korvex::ui {

namespace {

// Far beyond a rulebook of the most levels there can be (about 5 MB), yet
// small enough that a wrong file picked by mistake is refused at once.
constexpr qint64 largest_file = 64 * 1024 * 1024;

const QString filter = QStringLiteral("Rulebook (*.json)");

QString file_name_for(const TRulebook& rules)
{
    // Trimming comes first, so a name of spaces alone also ends up as "rules.json". A name such as
    // "Set 1/2" becomes "Set 1-2.json".
    QString name = QString::fromStdString(rules.name).trimmed();
    // Characters no desktop takes in a file name become dashes.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : name)
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('-');
    return (name.isEmpty() ? QStringLiteral("rules") : name) + QStringLiteral(".json");
}

} // namespace

RulesFiles::RulesFiles()
    : open_handler_([](QWidget* parent, const QString& caption, const QString& folder,
                       const QString& filter) {
          return QFileDialog::getOpenFileName(parent, caption, folder, filter);
      })
{}

RulesFiles::Opened RulesFiles::open(QWidget* parent)
{
    // Until a rulebook has been opened, the question starts in the save dialog's folder.
    const QString folder = folder_.isEmpty() ? save_dialog_.folder() : folder_;
    const QString path = open_handler_(parent, QStringLiteral("Open rules"), folder, filter);
    if (path.isEmpty())
        return {};
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {
            std::nullopt,
            QStringLiteral("Could not open \u201c%1\u201d: %2.").arg(shown, file.errorString())};
    // Checked before readAll, which would load the whole file into memory.
    if (file.size() > largest_file)
        return {std::nullopt,
                QStringLiteral("Could not open \u201c%1\u201d: it is far too large to be rules.")
                    .arg(shown)};
    // readAll has no failure value of its own: a broken read looks like a short or empty file
    // until error() is asked.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {
            std::nullopt,
            QStringLiteral("Could not open \u201c%1\u201d: %2.").arg(shown, file.errorString())};
    const TRulesRead read = read_rules_file(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!read.error.empty())
        return {std::nullopt, QStringLiteral("Could not open \u201c%1\u201d: %2.")
                                  .arg(shown, QString::fromStdString(read.error))};
    // Reached once the rules have been read, so a refused file does not move the folder the next
    // question starts in.
    folder_ = QFileInfo(path).absolutePath();
    return {read.rules, {}};
}

bool RulesFiles::save_as(QWidget* parent, const TRulebook& rules, const MessageBox& box)
{
    const std::optional<SaveDialog::Choice> choice =
        save_dialog_.ask(parent, QStringLiteral("Save rules as"), file_name_for(rules), {filter});
    if (!choice)
        return false;
    const std::string text = write_rules_file(rules);
    // An empty text means the file was written. `written` then remembers the folder and returns
    // true; otherwise it shows the failure and returns false.
    const QString failure =
        save_to_file(choice->path, [&text](const TByteSink& sink) { return sink(text); });
    return save_dialog_.written(parent, *choice, failure, box);
}

} // namespace korvex::ui
