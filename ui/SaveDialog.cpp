#include "ui/SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace korvex::ui {
namespace {

// The extension a filter names first, without its dot ("html" for "Web page
// (*.html *.htm)"); empty for a filter of every file.
QString filter_extension(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s)*?]+)"));
    return pattern.match(filter).captured(1);
}

std::optional<SaveDialog::Choice> ask_user(QWidget* parent, const QString& caption,
                                           const QString& suggested, const QStringList& filters)
{
    QFileDialog dialog(parent, caption, suggested, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the extension itself, before it asks whether to
    // replace a file, so the question is about the file that gets written.
    dialog.setDefaultSuffix(filter_extension(filters.value(0)));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog](const QString& filter) { dialog.setDefaultSuffix(filter_extension(filter)); });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return SaveDialog::Choice{
        dialog.selectedFiles().constFirst(),
        static_cast<int>(std::max<qsizetype>(filters.indexOf(dialog.selectedNameFilter()), 0))};
}

// A bare name gets the format's extension. Native dialogs that leave it to
// the program come back this way.
QString with_extension(const QString& path, const QString& filter)
{
    const QString extension = filter_extension(filter);
    const QFileInfo file(path);
    if (extension.isEmpty() || !file.suffix().isEmpty() || file.fileName().isEmpty())
        return path;
    return path.endsWith(QLatin1Char('.')) ? path + extension : path + QLatin1Char('.') + extension;
}

} // namespace

SaveDialog::SaveDialog() : handler_(ask_user), folder_(QDir::homePath()) {}

std::optional<SaveDialog::Choice> SaveDialog::ask(QWidget* parent, const QString& caption,
                                                  const QString& file_name,
                                                  const QStringList& filters)
{
    std::optional<Choice> choice =
        handler_(parent, caption, QDir(folder_).filePath(file_name), filters);
    if (choice)
        choice->path = with_extension(choice->path, filters.value(choice->format));
    return choice;
}

bool SaveDialog::written(QWidget* parent, const Choice& choice, const QString& failure,
                         const MessageBox& message_box)
{
    if (!failure.isEmpty()) {
        message_box.show(parent, failure);
        return false;
    }
    folder_ = QFileInfo(choice.path).absolutePath();
    return true;
}

} // namespace korvex::ui
