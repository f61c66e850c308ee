/*
 * Asks for a file through a replaceable handler, at first Qt's own dialog, starting from the home
 * folder. Asking leaves folder_ alone; only read_from moves it, so a file picked but then refused
 * does not.
 */
#include "ui/OpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace korvex::ui {
namespace {

std::optional<QString> ask_user(QWidget* parent, const QString& caption, const QString& folder,
                                const QStringList& filters)
{
    // Qt takes its filters as one string, parted by double semicolons.
    QFileDialog dialog(parent, caption, folder, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

OpenDialog::OpenDialog() : handler_(ask_user), folder_(QDir::homePath()) {}

std::optional<QString> OpenDialog::ask(QWidget* parent, const QString& caption,
                                       const QStringList& filters)
{
    return handler_(parent, caption, folder_, filters);
}

void OpenDialog::read_from(const QString& path) { folder_ = QFileInfo(path).absolutePath(); }

} // namespace korvex::ui
