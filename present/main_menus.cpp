/*
 * Builds the menu tree of the window's bar and hands back pointers to its items. Each call
 * appends, so the order of the statements is the order on screen. Captions pass through
 * WindowText, while object names are fixed strings that do not change with the language.
 */
#include "present/main_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "present/window_text.h"

namespace tallix {

namespace {

QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(WindowText(caption));
    a->setObjectName(QString::fromUtf8(name));
    return a;
}

// The name is read as UTF-8 because one separator has a Cyrillic name, which Latin-1 would garble.
QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromUtf8(name));
    return a;
}

// No action group is made, so Qt itself does not uncheck one mark when another is checked.
QAction* AddMark(QMenu* menu, const char* name, const char* caption, bool checked, bool enabled) {
    QAction* a = AddItem(menu, name, caption);
    a->setCheckable(true);
    a->setChecked(checked);
    a->setEnabled(enabled);
    return a;
}

}  // namespace

// The bar and its menus own all items, so the returned pointers are valid only as long as those
// live. A second call on the same bar would add a second set.
MainMenus BuildMainMenus(QMenuBar* bar) {
    MainMenus m;
    m.fileMenu = bar->addMenu(WindowText(QT_TRANSLATE_NOOP("tallix", "Файл")));
    m.fileMenu->setObjectName(QStringLiteral("menu"));
    m.openFile = AddItem(m.fileMenu, "Open", QT_TRANSLATE_NOOP("tallix", "Открыть файл"));
    m.openFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m.openFolder = AddItem(m.fileMenu, "OpenD", QT_TRANSLATE_NOOP("tallix", "Открыть папку"));
    m.openFolder->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    m.recentMenu = m.fileMenu->addMenu(WindowText(QT_TRANSLATE_NOOP("tallix", "Недавние")));
    m.recentMenu->setObjectName(QStringLiteral("Recent"));
    // The entry that opens a submenu is a separate QAction, which would otherwise have no name.
    m.recentMenu->menuAction()->setObjectName(QStringLiteral("Recent"));
    m.recentMenu->setEnabled(false);
    m.save = AddItem(m.fileMenu, "Save", QT_TRANSLATE_NOOP("tallix", "Сохранить"));
    m.save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m.fileSeparator = AddSeparator(m.fileMenu, "asad");
    m.exit = AddItem(m.fileMenu, "Finish", QT_TRANSLATE_NOOP("tallix", "Выход"));
    // The written Ctrl+X first, so the menu shows it; Ctrl+Q as on the rest of the desktop.
    m.exit->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::CTRL | Qt::Key_Q)});

    // The spaces are appended after WindowText, so the text it looks up stays free of them.
    m.optionsMenu = bar->addMenu(WindowText(QT_TRANSLATE_NOOP("tallix", "Опции")) +
                                 QString(168, QLatin1Char(' ')));
    m.optionsMenu->setObjectName(QStringLiteral("Options"));
    m.codePageMenu = m.optionsMenu->addMenu(WindowText(QT_TRANSLATE_NOOP("tallix", "Кодировка")));
    m.codePageMenu->setObjectName(QStringLiteral("Kod"));
    m.codePageMenu->menuAction()->setObjectName(QStringLiteral("Kod"));
    m.detectItem = AddMark(m.codePageMenu, "AutoKod",
                           QT_TRANSLATE_NOOP("tallix", "Автоопределение"), true, true);
    m.pageSeparator = AddSeparator(m.codePageMenu, "ва");
    for (const CodePageInfo& info : kCodePages) {
        // Indexed by the page's own value, as PageItem reads it, not by loop position; each value
        // must therefore be below kCodePageCount.
        m.pageItems[static_cast<std::size_t>(info.page)] =
            AddMark(m.codePageMenu, info.menuItemName, info.menuCaption,
                    info.page == CodePageChoice{}.page, false);
    }

    // MainWindow reads this mark as a run starts, so toggling it later affects only the next run.
    m.ngramsItem = AddMark(m.optionsMenu, "Soch", kCountNgramsItem, false, true);

    m.helpMenu = bar->addMenu(WindowText(QT_TRANSLATE_NOOP("tallix", "Помощь")));
    m.helpMenu->setObjectName(QStringLiteral("Help"));
    m.about = AddItem(m.helpMenu, "about", QT_TRANSLATE_NOOP("tallix", "О программе"));
    m.about->setShortcut(QKeySequence(Qt::Key_F1));
    return m;
}

}  // namespace tallix
