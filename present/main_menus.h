#pragma once

#include <QCoreApplication>
#include <array>

#include "core/code_page.h"

class QAction;
class QMenu;
class QMenuBar;

namespace tallix {

/// The menus of the main window. Every item keeps the object name of the layout it was drawn
/// after, given here beside it.
struct MainMenus {
    QMenu* fileMenu = nullptr;      ///< "menu": "Файл"
    QAction* openFile = nullptr;    ///< "Open": "Открыть файл", Ctrl+O
    QAction* openFolder = nullptr;  ///< "OpenD": "Открыть папку", Ctrl+Shift+O
    /// "Recent": "Недавние", the files and folders opened last (RecentMenu fills it); disabled
    /// while it is empty.
    QMenu* recentMenu = nullptr;
    QAction* save = nullptr;           ///< "Save": "Сохранить", Ctrl+S
    QAction* fileSeparator = nullptr;  ///< "asad": separator
    QAction* exit = nullptr;           ///< "Finish": "Выход", Ctrl+X and Ctrl+Q
    QMenu* optionsMenu = nullptr;      ///< "Options": "Опции" and 168 spaces
    QMenu* codePageMenu = nullptr;     ///< "Kod": "Кодировка"
    QAction* detectItem = nullptr;  ///< "AutoKod": "Автоопределение", checked at start
    QAction* pageSeparator = nullptr;  ///< "ва": separator
    /// One item per code page, in the order of kCodePages, with its caption and object name
    /// from there; the first ("Win") checked, all disabled at start.
    std::array<QAction*, kCodePageCount> pageItems{};
    /// "Soch": "Считать сочетания букв", unchecked at start: runs count the letter pairs and
    /// triples for the page "Сочетания" (they cost a run more than its characters do).
    QAction* ngramsItem = nullptr;
    QMenu* helpMenu = nullptr;  ///< "Help": "Помощь"
    QAction* about = nullptr;   ///< "about": "О программе", F1
};

/// The item of "Опции" that has the runs count letter pairs and triples.
inline constexpr const char* kCountNgramsItem =
    QT_TRANSLATE_NOOP("tallix", "Считать сочетания букв");

/// The item of a code page in the code-page menu.
inline QAction* PageItem(const MainMenus& menus, CodePage page) {
    return menus.pageItems[static_cast<std::size_t>(page)];
}

/// Builds the three menus on `bar` in the order "Файл", "Опции", "Помощь", with their
/// shortcuts and initial states, the captions in the installed language (window_language.h). The
/// items do nothing until the commands connect to them.
MainMenus BuildMainMenus(QMenuBar* bar);

}  // namespace tallix
