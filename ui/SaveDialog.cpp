#include "ui/SaveDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace korvex::ui {
namespace {

std::optional<SaveDialog::Choice> ask_user(QWidget* parent, const QString& caption,
                                           const QString& suggested, const QStringList& filters)
{
    QString filter = filters.value(0);
    const QString path = QFileDialog::getSaveFileName(parent, caption, suggested,
                                                      filters.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return std::nullopt;
    return SaveDialog::Choice{path,
                              static_cast<int>(std::max<qsizetype>(filters.indexOf(filter), 0))};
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
        folder_ = QFileInfo(choice->path).absolutePath();
    return choice;
}

} // namespace korvex::ui
