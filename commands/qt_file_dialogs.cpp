#include <QFileDialog>

#include "commands/choosers.h"

namespace tallix {

namespace {

// Runs the dialog; the first name chosen, or empty when it was cancelled.
QString FirstChosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

// Qt's own dialogs rather than the desktop's: some desktop dialogs refuse to open a name that
// does not exist, which this chooser must accept. Save mode has Qt's own title and button, and
// its question before a file is replaced; there is no default suffix, so a typed name stays as
// typed.
QString ChooseFile(QWidget* owner, const QStringList& nameFilters, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (mode == QFileDialog::AcceptOpen) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        dialog.selectNameFilter(nameFilters.front());
    }
    return FirstChosen(dialog);
}

}  // namespace

QString QtFileDialogs::OpenFile(QWidget* owner, const QStringList& nameFilters) {
    return ChooseFile(owner, nameFilters, QFileDialog::AcceptOpen);
}

QString QtFileDialogs::SaveFile(QWidget* owner, const QStringList& nameFilters) {
    return ChooseFile(owner, nameFilters, QFileDialog::AcceptSave);
}

QString QtFileDialogs::ChooseFolder(QWidget* owner, const QString& title) {
    QFileDialog dialog(owner, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    return FirstChosen(dialog);
}

}  // namespace tallix
