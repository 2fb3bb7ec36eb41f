#pragma once

#include <array>

#include "core/code_page.h"

class QAction;
class QMenu;
class QMenuBar;

namespace tallix {

/// The menus of the main window; every item's objectName is its name here.
struct Form1Menus {
    QMenu* menu = nullptr;     ///< "Файл"
    QAction* Open = nullptr;   ///< "Открыть файл", Ctrl+O
    QAction* OpenD = nullptr;  ///< "Открыть папку"
    QAction* Save = nullptr;   ///< "Сохранить", Ctrl+S
    QAction* asad = nullptr;   ///< separator
    QAction* Finish = nullptr; ///< "Выход", Ctrl+X
    QMenu* Options = nullptr;  ///< "Опции" and 168 spaces
    QMenu* Kod = nullptr;      ///< "Кодировка"
    QAction* AutoKod = nullptr;  ///< "Автоопределение": checked at start
    QAction* va = nullptr;       ///< separator (objectName "ва")
    /// One item per code page, in the order of kCodePages, with its caption and object name;
    /// the first ("Win") checked, all disabled at start.
    std::array<QAction*, kCodePageCount> pageItems{};
    QMenu* Help = nullptr;       ///< "Помощь"
    QAction* about = nullptr;    ///< "О программе"
};

/// The item of a code page in the code-page menu.
inline QAction* PageItem(const Form1Menus& menus, CodePage page) {
    return menus.pageItems[static_cast<std::size_t>(page)];
}

/// Builds the three menus on `bar` in the order "Файл", "Опции", "Помощь", with their
/// shortcuts and initial states. The items do nothing until the commands connect to them.
Form1Menus BuildForm1Menus(QMenuBar* bar);

}  // namespace tallix
