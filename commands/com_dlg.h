#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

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
    /// The folder browser under the prompt `title`; `flags` as the caller's settings give
    /// them (1: file-system folders only). Returns the full path, or empty text on cancel.
    virtual QString ChooseFolder(QWidget* owner, const QString& title, unsigned flags) = 0;
};

/// Dialogs on QFileDialog.
class QtFileDialogs final : public FileDialogs {
public:
    QString OpenFile(QWidget* owner, const QStringList& nameFilters) override;
    QString SaveFile(QWidget* owner, const QStringList& nameFilters) override;
    QString ChooseFolder(QWidget* owner, const QString& title, unsigned flags) override;
};

/// The chooser module. A caller stores the settings it needs, then calls PickFile, PickSaveFile or
/// BrowseFolder; the settings keep their values from call to call.
class ComDlg {
public:
    explicit ComDlg(FileDialogs& dialogs) : dialogs_(dialogs) {}

    QWidget* DlgOwner = nullptr;  ///< owner of both dialogs; none while null
    /// Filter list of the file dialog: description, pattern, description, pattern..., each
    /// element followed by "|", e.g. "Текстовые файлы|*.txt|Все файлы (*.*)|*.*|".
    QString DlgFilter;
    QString BrowseTitle;             ///< prompt of the folder browser
    std::int16_t BrowseFlags = 0;    ///< its absolute value is handed to the browser

    /// The open-file dialog under DlgOwner and DlgFilter: the chosen or typed full path with
    /// leading and trailing spaces removed, or empty text on cancel.
    QString PickFile();
    /// The save-file dialog under DlgOwner and DlgFilter, otherwise as PickFile.
    QString PickSaveFile();
    /// The folder browser under DlgOwner, BrowseTitle and BrowseFlags: the chosen folder's full
    /// path, or empty text on cancel.
    QString BrowseFolder();

private:
    FileDialogs& dialogs_;
};

/// Every "|" of `text` replaced by the NUL character; everything else and the length unchanged.
QString FilterToNul(const QString& text);

/// The Qt name filters of a DlgFilter text: one per description and pattern pair, in order,
/// as "description (patterns)"; "*.*" becomes "*", which on this system matches every name.
QStringList NameFiltersFromDlgFilter(const QString& dlgFilter);

}  // namespace tallix
