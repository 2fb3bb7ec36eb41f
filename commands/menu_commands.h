#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <functional>
#include <string>

#include "core/code_page.h"

namespace tallix {

class Choosers;
class MainWindow;

/// The menu commands of the main window, connected to its items: open a file or a folder, the
/// code-page menu (exclusive manual choices of a page under detection on or off), save, the
/// about box and exit; also opening a path that was dropped on the window or given on the
/// command line.
class MenuCommands final : public QObject {
    Q_OBJECT
  public:
    MenuCommands(MainWindow& window, Choosers& choosers);

    void OpenFile();         ///< "Открыть файл"
    void OpenFolder();       ///< "Открыть папку"
    void Save();             ///< "Сохранить"
    void ToggleDetection();  ///< "Автоопределение": detection on or off
    /// An item of a code page ("Win", "Dos", "UTF-8"): marks it alone and chooses its page.
    void ChoosePage(CodePage page);
    void ShowAbout();  ///< "О программе"
    void Exit();       ///< "Выход": ends the program at once

    /// Opens `path` (raw bytes) as if a chooser had returned it: a folder as "Открыть папку"
    /// does, anything else as "Открыть файл" does. An empty path changes nothing.
    void OpenPath(const QByteArray& path);
    /// Opens the first of `paths` as OpenPath does and names the others in a box, as not
    /// opened (the window counts one file or one folder). While a run is under way, the paths
    /// wait until it has ended. No paths change nothing.
    void OpenPaths(const QList<QByteArray>& paths);
    /// Paths that a later start of the program handed over: the window comes to the front
    /// (out of the minimized state) and opens them as OpenPaths does.
    void PathsHandedOver(const QList<QByteArray>& paths);

    /// An item of "Недавние": opens `path` as OpenPath does; a path that is gone is taken out of
    /// the list, and a box says so.
    void OpenRecent(const QByteArray& path);
    /// How "Выход" ends the program; tests replace it.
    std::function<void()> endProgram;

  private:
    void OpenPathsNow(const QList<QByteArray>& paths);
    /// Puts an opened path first among the recent ones (window_settings) and refills the menu.
    void Remember(const QByteArray& path);
    void RefreshRecentMenu();

    MainWindow& window_;
    Choosers& choosers_;
    QList<QByteArray> waiting_;  ///< paths that came during a run
};

/// The filter of the open-file command.
inline constexpr const char* kTextFileFilter =
    QT_TRANSLATE_NOOP("tallix", "Текстовые файлы|*.txt|Все файлы (*.*)|*.*|");
/// The prompt of the folder browser.
inline constexpr const char* kBrowseTitle =
    QT_TRANSLATE_NOOP("tallix", "Выберите папку в которой находять текстовые файлы");

/// The box that names the paths of `paths` after the first, which were not opened.
QString NotOpenedText(const QList<QByteArray>& paths);

/// The three lines of the about box, separated by CR LF, the first one empty.
QString AboutText();

}  // namespace tallix
