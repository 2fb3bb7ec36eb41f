#include "commands/menu_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <filesystem>
#include <system_error>
#include <utility>

#include "commands/choosers.h"
#include "commands/save_command.h"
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
    endProgram = [] { QCoreApplication::exit(0); };
    const MainMenus& m = window.menus();
    connect(m.openFile, &QAction::triggered, this, &MenuCommands::OpenFile);
    connect(m.openFolder, &QAction::triggered, this, &MenuCommands::OpenFolder);
    connect(m.save, &QAction::triggered, this, &MenuCommands::Save);
    connect(m.detectItem, &QAction::triggered, this, &MenuCommands::ToggleDetection);
    for (const CodePageInfo& info : kCodePages) {
        connect(PageItem(m, info.page), &QAction::triggered, this,
                [this, page = info.page] { ChoosePage(page); });
    }
    connect(m.about, &QAction::triggered, this, &MenuCommands::ShowAbout);
    connect(m.exit, &QAction::triggered, this, &MenuCommands::Exit);
    connect(&window, &MainWindow::PathDropped, this, &MenuCommands::OpenPath);
}

void MenuCommands::OpenFile() {
    choosers_.dialogOwner = &window_;
    choosers_.fileFilter = WindowText(kTextFileFilter);
    const QString path = choosers_.PickFile();
    if (path.isEmpty()) return;
    window_.FileChosen(PathBytes(path));
}

void MenuCommands::OpenFolder() {
    // dialogOwner stays as the last open-file or save command left it: no owner before them.
    choosers_.folderPrompt = WindowText(kBrowseTitle);
    const QString path = choosers_.PickFolder();
    if (path.isEmpty()) return;
    window_.FolderChosen(PathBytes(path));
}

void MenuCommands::OpenPath(const QByteArray& path) {
    if (path.isEmpty()) return;
    const std::string bytes = path.toStdString();
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(bytes), ec)) {
        window_.FolderChosen(bytes);
    } else {
        window_.FileChosen(bytes);
    }
}

QString NotOpenedText(const QList<QByteArray>& paths) {
    QString text =
        WindowText(QT_TRANSLATE_NOOP("tallix", "Открыт только первый из путей. Не открыты:"));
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
        waiting_ = paths;
        if (!connected) {
            connect(
                &window_, &MainWindow::RunFinished, this,
                [this] {
                    if (waiting_.isEmpty()) return;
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
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
    window_.raise();
    window_.activateWindow();
    OpenPaths(paths);
}

void MenuCommands::OpenPathsNow(const QList<QByteArray>& paths) {
    OpenPath(paths.front());
    if (paths.size() > 1) window_.messageBoxes().Show(&window_, NotOpenedText(paths));
}

void MenuCommands::Save() { SaveStatistics(window_, choosers_); }

void MenuCommands::ToggleDetection() {
    CodePageChoice& choice = window_.stats().codePage;
    const MainMenus& m = window_.menus();
    choice.detect = !choice.detect;
    // The marks of the pages stay as they were: they show the last manual choice.
    m.detectItem->setChecked(choice.detect);
    for (QAction* item : m.pageItems) item->setEnabled(!choice.detect);
}

void MenuCommands::ChoosePage(CodePage page) {
    const MainMenus& m = window_.menus();
    for (const CodePageInfo& info : kCodePages)
        PageItem(m, info.page)->setChecked(info.page == page);
    window_.stats().codePage.page = page;
}

void MenuCommands::ShowAbout() { window_.messageBoxes().Show(&window_, AboutText()); }

void MenuCommands::Exit() {
    if (endProgram) endProgram();
}

}  // namespace tallix
