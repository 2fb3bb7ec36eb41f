#include "present/main_menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace tallix {

namespace {

QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromUtf8(name));
    return a;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QString::fromUtf8(name));
    return a;
}

QAction* AddMark(QMenu* menu, const char* name, const char* caption, bool checked, bool enabled) {
    QAction* a = AddItem(menu, name, caption);
    a->setCheckable(true);
    a->setChecked(checked);
    a->setEnabled(enabled);
    return a;
}

}  // namespace

MainMenus BuildMainMenus(QMenuBar* bar) {
    MainMenus m;
    m.fileMenu = bar->addMenu(QString::fromUtf8("Файл"));
    m.fileMenu->setObjectName(QStringLiteral("menu"));
    m.openFile = AddItem(m.fileMenu, "Open", "Открыть файл");
    m.openFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m.openFolder = AddItem(m.fileMenu, "OpenD", "Открыть папку");
    m.save = AddItem(m.fileMenu, "Save", "Сохранить");
    m.save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m.fileSeparator = AddSeparator(m.fileMenu, "asad");
    m.exit = AddItem(m.fileMenu, "Finish", "Выход");
    m.exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    m.optionsMenu = bar->addMenu(QString::fromUtf8("Опции") + QString(168, QLatin1Char(' ')));
    m.optionsMenu->setObjectName(QStringLiteral("Options"));
    m.codePageMenu = m.optionsMenu->addMenu(QString::fromUtf8("Кодировка"));
    m.codePageMenu->setObjectName(QStringLiteral("Kod"));
    m.codePageMenu->menuAction()->setObjectName(QStringLiteral("Kod"));
    m.detectItem = AddMark(m.codePageMenu, "AutoKod", "Автоопределение", true, true);
    m.pageSeparator = AddSeparator(m.codePageMenu, "ва");
    for (const CodePageInfo& info : kCodePages) {
        m.pageItems[static_cast<std::size_t>(info.page)] =
            AddMark(m.codePageMenu, info.menuItemName, info.menuCaption,
                    info.page == CodePageChoice{}.page, false);
    }

    m.helpMenu = bar->addMenu(QString::fromUtf8("Помощь"));
    m.helpMenu->setObjectName(QStringLiteral("Help"));
    m.about = AddItem(m.helpMenu, "about", "О программе");
    return m;
}

}  // namespace tallix
