/*
 * Fills the menu bar with the file, options and help menus and returns pointers to their items.
 * Names, shortcuts and initial check marks are set here, but no action is connected to anything.
 * The bar and its menus own the objects, so the pointers must not be used after the bar is gone.
 */
#include "present/form1_menus.h"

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

Form1Menus BuildForm1Menus(QMenuBar* bar) {
    Form1Menus m;
    m.menu = bar->addMenu(QString::fromUtf8("Файл"));
    m.menu->setObjectName(QStringLiteral("menu"));
    m.Open = AddItem(m.menu, "Open", "Открыть файл");
    m.Open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m.OpenD = AddItem(m.menu, "OpenD", "Открыть папку");
    m.Save = AddItem(m.menu, "Save", "Сохранить");
    m.Save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m.asad = AddSeparator(m.menu, "asad");
    m.Finish = AddItem(m.menu, "Finish", "Выход");
    m.Finish->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    // The 168 trailing spaces widen this title and so push the next menu far to the right.
    m.Options = bar->addMenu(QString::fromUtf8("Опции") + QString(168, QLatin1Char(' ')));
    m.Options->setObjectName(QStringLiteral("Options"));
    m.Kod = m.Options->addMenu(QString::fromUtf8("Кодировка"));
    m.Kod->setObjectName(QStringLiteral("Kod"));
    // A submenu is opened by an action of its own, so both objects get the name.
    m.Kod->menuAction()->setObjectName(QStringLiteral("Kod"));
    m.AutoKod = AddMark(m.Kod, "AutoKod", "Автоопределение", true, true);
    m.va = AddSeparator(m.Kod, "ва");
    for (const CodePageInfo& info : kCodePages) {
        // Indexed by the page's value, not its position in kCodePages. Only the default page
        // starts checked, and all start disabled while automatic detection is checked.
        m.pageItems[static_cast<std::size_t>(info.page)] =
            AddMark(m.Kod, info.menuItemName, info.menuCaption, info.page == CodePageChoice{}.page,
                    false);
    }

    m.Help = bar->addMenu(QString::fromUtf8("Помощь"));
    m.Help->setObjectName(QStringLiteral("Help"));
    m.about = AddItem(m.Help, "about", "О программе");
    return m;
}

}  // namespace tallix
