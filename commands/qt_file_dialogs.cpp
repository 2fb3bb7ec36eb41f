#include <QFileDialog>
#include <QFileInfo>

#include "commands/choosers.h"
#include "commands/window_settings.h"

namespace tallix {

namespace {

// A chooser of its own size, not the main window's small one: room for the names, sizes and
// dates of the folder's files.
constexpr QSize kChooserSize{760, 480};

// Runs the dialog at the size and in the folder the choosers had last; the first name chosen, or
// empty when it was cancelled. A choice is remembered with its folder, and the size in any case.
QString FirstChosen(QFileDialog& dialog, bool folderChosen) {
    const QString folder = window_settings::ChooserFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
    const QSize size = window_settings::ChooserSize();
    dialog.resize(size.isValid() ? size.expandedTo(QSize(400, 300)) : kChooserSize);
    const int answer = dialog.exec();
    window_settings::SetChooserSize(dialog.size());
    if (answer != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return {};
    // A folder's chooser starts next time where the folder lies, so that it can be chosen again.
    const QFileInfo info(chosen.front());
    window_settings::SetChooserFolder(folderChosen ? info.absolutePath()
                                                   : info.absoluteDir().path());
    return chosen.front();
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
    return FirstChosen(dialog, false);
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
    return FirstChosen(dialog, true);
}

}  // namespace tallix
