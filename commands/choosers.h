#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tallix {

/// The dialogs behind the choosers: the real ones on QFileDialog, scripted ones in tests.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    /// The open-file dialog, modal to `owner` (or to none), with Qt name filters of which the
    /// first is selected. Accepts a typed name of a file that does not exist, asks nothing,
    /// adds no extension. Returns the full path, or empty text on cancel or failure.
    virtual QString OpenFile(QWidget* owner, const QStringList& nameFilters) = 0;
    /// The save-file dialog, modal to `owner` (or to none), with Qt name filters of which the
    /// first is selected: its title and button say save, it asks before an existing file is
    /// replaced, and it adds no extension to a typed name. Returns the full path, or empty
    /// text on cancel or failure.
    virtual QString SaveFile(QWidget* owner, const QStringList& nameFilters) = 0;
    /// The folder browser, modal to `owner` (or to none), under the prompt `title`. Returns the
    /// full path, or empty text on cancel.
    virtual QString ChooseFolder(QWidget* owner, const QString& title) = 0;
};

/// Dialogs on QFileDialog.
class QtFileDialogs final : public FileDialogs {
  public:
    QString OpenFile(QWidget* owner, const QStringList& nameFilters) override;
    QString SaveFile(QWidget* owner, const QStringList& nameFilters) override;
    QString ChooseFolder(QWidget* owner, const QString& title) override;
};

/// The file and folder choosers. A caller stores the settings it needs, then calls PickFile,
/// PickSaveFile or PickFolder; the settings keep their values from call to call.
class Choosers {
  public:
    explicit Choosers(FileDialogs& dialogs) : dialogs_(dialogs) {}

    /// The owner of both dialogs; none while null. Only the open-file and save commands set it,
    /// so a folder chosen before either of them has run gets a browser without an owner.
    QWidget* dialogOwner = nullptr;
    /// Filter list of the file dialog: description, pattern, description, pattern..., each
    /// element followed by "|", e.g. "Текстовые файлы|*.txt|Все файлы (*.*)|*.*|".
    QString fileFilter;
    QString folderPrompt;  ///< prompt of the folder browser

    /// The open-file dialog under dialogOwner and fileFilter: the chosen or typed full path with
    /// leading and trailing spaces removed, or empty text on cancel.
    QString PickFile();
    /// The save-file dialog under dialogOwner and fileFilter, otherwise as PickFile.
    QString PickSaveFile();
    /// The folder browser under dialogOwner and folderPrompt: the chosen folder's full path, or
    /// empty text on cancel.
    QString PickFolder();

  private:
    FileDialogs& dialogs_;
};

/// The Qt name filters of a fileFilter text: one per description and pattern pair, in order,
/// as "description (patterns)"; "*.*" becomes "*", which on this system matches every name.
QStringList NameFilters(const QString& fileFilter);

}  // namespace tallix
