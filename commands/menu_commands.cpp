/*
 * Connects the window's menu items and dropped paths to the actions behind them. Each way of
 * opening a path ends in the window's FileChosen or FolderChosen and then Remember, which rewrites
 * the stored recent list and rebuilds its submenu. Lists of paths go through OpenPaths, which
 * keeps them in waiting_ while a run is under way. The code-page commands change only the choice
 * held in the window's stats and the state of the menu items. The object holds references to the
 * window and the choosers, so both must live as long as its commands can run.
 */
#include "commands/menu_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <system_error>
#include <utility>

#include "commands/choosers.h"
#include "commands/save_command.h"
#include "commands/window_settings.h"
#include "core/program_info.h"
#include "present/main_window.h"
#include "present/message_boxes.h"
#include "present/window_text.h"

namespace tallix {

namespace {

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString AboutText() {
    return QStringLiteral("\r\n") +
           WindowText(QT_TRANSLATE_NOOP("tallix", "Накатала команда Tallix")) +
           QStringLiteral("\r\n") +
           WindowText(QT_TRANSLATE_NOOP("tallix", "Пишите письма на %1"))
               .arg(QString::fromUtf8(ProgramInfo::kAuthorEmail));
}

MenuCommands::MenuCommands(MainWindow& window, Choosers& choosers)
    : QObject(&window), window_(window), choosers_(choosers) {
    // Makes the event loop return with code 0. It is an ordinary member, so it can be replaced
    // after construction.
    endProgram = [] { QCoreApplication::exit(0); };
    const MainMenus& m = window.menus();
    connect(m.openFile, &QAction::triggered, this, &MenuCommands::OpenFile);
    connect(m.openFolder, &QAction::triggered, this, &MenuCommands::OpenFolder);
    connect(m.save, &QAction::triggered, this, &MenuCommands::Save);
    connect(m.detectItem, &QAction::triggered, this, &MenuCommands::ToggleDetection);
    // One handler serves all the pages; each connection copies its own page into the lambda, which
    // outlives the loop variable.
    for (const CodePageInfo& info : kCodePages) {
        connect(PageItem(m, info.page), &QAction::triggered, this,
                [this, page = info.page] { ChoosePage(page); });
    }
    connect(m.about, &QAction::triggered, this, &MenuCommands::ShowAbout);
    connect(m.exit, &QAction::triggered, this, &MenuCommands::Exit);
    connect(&window, &MainWindow::PathsDropped, this, &MenuCommands::OpenPaths);
    // Without this first fill the submenu would stay empty until a path is opened.
    RefreshRecentMenu();
}

void MenuCommands::OpenFile() {
    choosers_.dialogOwner = &window_;
    choosers_.fileFilter = WindowText(kTextFileFilter);
    const QString path = choosers_.PickFile();
    // Nothing chosen: returning before Remember leaves both the window and the recent list as they
    // were.
    if (path.isEmpty()) return;
    window_.FileChosen(PathBytes(path));
    Remember(QFile::encodeName(path));
}

void MenuCommands::OpenFolder() {
    // dialogOwner stays as the last open-file or save command left it: no owner before them.
    choosers_.folderPrompt = WindowText(kBrowseTitle);
    const QString path = choosers_.PickFolder();
    if (path.isEmpty()) return;
    window_.FolderChosen(PathBytes(path));
    Remember(QFile::encodeName(path));
}

void MenuCommands::OpenPath(const QByteArray& path) {
    if (path.isEmpty()) return;
    const std::string bytes = path.toStdString();
    std::error_code ec;
    // With an error code is_directory does not throw and gives false on failure, so a missing or
    // unreadable path goes to FileChosen, just like a file name typed in the chooser.
    if (std::filesystem::is_directory(std::filesystem::path(bytes), ec)) {
        window_.FolderChosen(bytes);
    } else {
        window_.FileChosen(bytes);
    }
    Remember(path);
}

void MenuCommands::OpenRecent(const QByteArray& path) {
    std::error_code ec;
    // exists also gives false when the path's state cannot be read, so such a path is treated as
    // gone.
    if (!std::filesystem::exists(std::filesystem::path(path.toStdString()), ec)) {
        QList<QByteArray> items = window_settings::RecentPaths();
        items.removeAll(path);
        window_settings::SetRecentPaths(items);
        RefreshRecentMenu();
        window_.messageBoxes().Show(
            &window_,
            WindowText(QT_TRANSLATE_NOOP("tallix", "%1 не найден: путь убран из списка недавних."))
                .arg(ShownName(
                    std::string_view(path.constData(), static_cast<std::size_t>(path.size())))));
        return;
    }
    OpenPath(path);
}

void MenuCommands::Remember(const QByteArray& path) {
    // A relative name (one given on the command line) is kept with the folder it was given in.
    // The bytes stay as they are: a name that is not valid UTF-8 would not survive a QString.
    const QByteArray whole =
        path.startsWith('/') ? path : QFile::encodeName(QDir::currentPath()) + '/' + path;
    // The stored list is the only copy: it is written first, and the menu is then refilled by
    // reading it back.
    window_settings::SetRecentPaths(WithRecent(window_settings::RecentPaths(), whole));
    RefreshRecentMenu();
}

void MenuCommands::RefreshRecentMenu() {
    QMenu* menu = window_.menus().recentMenu;
    // The old actions belong to the menu, so clearing it also deletes them and their connections.
    menu->clear();
    const QList<QByteArray> items = window_settings::RecentPaths();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString caption = QFile::decodeName(items[i]);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));  // no shortcut letters
        // The first nine items get a digit as their shortcut: item 0 named "/d/a&b.txt" becomes
        // "&1 /d/a&&b.txt". The prefix is added after the ampersands are doubled, or its own would
        // be doubled too. The caption stays outside arg(), so a "%1" in a file name is left alone.
        if (i < 9) caption = QStringLiteral("&%1 ").arg(i + 1) + caption;
        QAction* item = menu->addAction(caption);
        item->setData(items[i]);
        // The handler carries the raw bytes, not the caption, which is decoded and altered for
        // display.
        connect(item, &QAction::triggered, this, [this, path = items[i]] { OpenRecent(path); });
    }
    menu->setEnabled(!items.isEmpty());
}

QString NotOpenedText(const QList<QByteArray>& paths) {
    QString text =
        WindowText(QT_TRANSLATE_NOOP("tallix", "Открыт только первый из путей. Не открыты:"));
    // Index 0 is the path that was opened, so a list of one gives the heading alone.
    for (qsizetype i = 1; i < paths.size(); ++i) {
        text += QStringLiteral("\r\n") +
                ShownName(std::string_view(paths[i].constData(),
                                           static_cast<std::size_t>(paths[i].size())));
    }
    return text;
}

void MenuCommands::OpenPaths(const QList<QByteArray>& paths) {
    if (paths.isEmpty()) return;
    if (window_.running()) {
        // Opening now would change the choice under the run; the latest paths win.
        const bool connected = !waiting_.isEmpty();
        // A list already waiting means the connection below exists. If A and then B are dropped
        // during one run, the second call only replaces the list, and B alone is opened.
        waiting_ = paths;
        if (!connected) {
            connect(
                &window_, &MainWindow::RunFinished, this,
                [this] {
                    if (waiting_.isEmpty()) return;
                    // The list is emptied before the opening starts, so paths that arrive in the
                    // meantime are seen as a new batch and connect again.
                    const QList<QByteArray> queued = std::exchange(waiting_, {});
                    OpenPathsNow(queued);
                },
                Qt::SingleShotConnection);
        }
        return;
    }
    OpenPathsNow(paths);
}

void MenuCommands::PathsHandedOver(const QList<QByteArray>& paths) {
    // Clears only the minimized bit, so a maximized window comes back maximized.
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
    window_.raise();
    window_.activateWindow();
    OpenPaths(paths);
}

void MenuCommands::OpenPathsNow(const QList<QByteArray>& paths) {
    // front() needs a non-empty list; OpenPaths and the queued handler both check that before
    // calling.
    OpenPath(paths.front());
    if (paths.size() > 1) window_.messageBoxes().Show(&window_, NotOpenedText(paths));
}

void MenuCommands::Save() { SaveStatistics(window_, choosers_); }

void MenuCommands::ToggleDetection() {
    CodePageChoice& choice = window_.stats().codePage;
    const MainMenus& m = window_.menus();
    // The flag in the stats leads, and the mark is set from it, so the two cannot drift apart.
    // setChecked does not emit triggered, so this command does not call itself.
    choice.detect = !choice.detect;
    // The marks of the pages stay as they were: they show the last manual choice.
    m.detectItem->setChecked(choice.detect);
    for (QAction* item : m.pageItems) item->setEnabled(!choice.detect);
}

void MenuCommands::ChoosePage(CodePage page) {
    const MainMenus& m = window_.menus();
    // Every page is visited, so one mark remains. This also restores the mark when the user clicks
    // the page already marked, since a click on a checkable item clears it.
    for (const CodePageInfo& info : kCodePages)
        PageItem(m, info.page)->setChecked(info.page == page);
    window_.stats().codePage.page = page;
}

void MenuCommands::ShowAbout() { window_.messageBoxes().Show(&window_, AboutText()); }

void MenuCommands::Exit() {
    // Calling an empty std::function would throw, so with no function set the command does
    // nothing.
    if (endProgram) endProgram();
}

}  // namespace tallix
