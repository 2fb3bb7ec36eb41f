#pragma once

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
    QAction* WinKod = nullptr;   ///< "Win": checked, disabled at start
    QAction* DosKod = nullptr;   ///< "Dos": unchecked, disabled at start
    QAction* Utf8Kod = nullptr;  ///< "UTF-8": unchecked, disabled at start
    QMenu* Help = nullptr;       ///< "Помощь"
    QAction* about = nullptr;    ///< "О программе"
};

/// Builds the three menus on `bar` in the order "Файл", "Опции", "Помощь", with their
/// shortcuts and initial states. The items do nothing until the commands connect to them.
Form1Menus BuildForm1Menus(QMenuBar* bar);

}  // namespace tallix
