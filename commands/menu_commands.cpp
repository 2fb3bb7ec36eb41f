#include "commands/menu_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <filesystem>
#include <system_error>
#include <utility>

#include "commands/com_dlg.h"
#include "commands/save_command.h"
#include "core/program_info.h"
#include "present/form1.h"
#include "present/message_boxes.h"

namespace tallix {

namespace {

std::string PathBytes(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

QString AboutText() {
    return QStringLiteral("\r\n") + QString::fromUtf8("Накатал ") +
           QString::fromUtf8(ProgramInfo::kAuthorName) + QStringLiteral("\r\n") +
           QString::fromUtf8("Пишите письма на ") + QString::fromUtf8(ProgramInfo::kAuthorEmail);
}

MenuCommands::MenuCommands(Form1& window, ComDlg& comDlg)
    : QObject(&window), window_(window), comDlg_(comDlg) {
    endProgram = [] { QCoreApplication::exit(0); };
    const Form1Menus& m = window.Menus();
    connect(m.Open, &QAction::triggered, this, &MenuCommands::OpenClick);
    connect(m.OpenD, &QAction::triggered, this, &MenuCommands::OpenDClick);
    connect(m.Save, &QAction::triggered, this, &MenuCommands::SaveClick);
    connect(m.AutoKod, &QAction::triggered, this, &MenuCommands::AutoKodClick);
    for (const CodePageInfo& info : kCodePages) {
        connect(PageItem(m, info.page), &QAction::triggered, this,
                [this, page = info.page] { PageItemClick(page); });
    }
    connect(m.about, &QAction::triggered, this, &MenuCommands::aboutClick);
    connect(m.Finish, &QAction::triggered, this, &MenuCommands::FinishClick);
    connect(&window, &Form1::PathDropped, this, &MenuCommands::OpenPath);
}

void MenuCommands::OpenClick() {
    comDlg_.DlgOwner = &window_;
    comDlg_.DlgFilter = QString::fromUtf8(kTextFileFilter);
    const QString path = comDlg_.PickFile();
    if (path.isEmpty()) return;
    FileChosen(PathBytes(path));
}

void MenuCommands::OpenDClick() {
    // DlgOwner stays as the last open-file or save command left it: no owner before them.
    comDlg_.BrowseTitle = QString::fromUtf8(kBrowseTitle);
    comDlg_.BrowseFlags = -1;
    const QString path = comDlg_.BrowseFolder();
    if (path.isEmpty()) return;
    FolderChosen(PathBytes(path));
}

void MenuCommands::OpenPath(const QByteArray& path) {
    if (path.isEmpty()) return;
    const std::string bytes = path.toStdString();
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::path(bytes), ec)) {
        FolderChosen(bytes);
    } else {
        FileChosen(bytes);
    }
}

QString NotOpenedText(const QList<QByteArray>& paths) {
    QString text = QString::fromUtf8("Открыт только первый из путей. Не открыты:");
    for (qsizetype i = 1; i < paths.size(); ++i) {
        text += QStringLiteral("\r\n") +
                ShownName(std::string_view(paths[i].constData(),
                                           static_cast<std::size_t>(paths[i].size())));
    }
    return text;
}

void MenuCommands::OpenPaths(const QList<QByteArray>& paths) {
    if (paths.isEmpty()) return;
    if (window_.Running()) {
        // Opening now would change the choice under the run; the latest paths win.
        const bool connected = !waiting_.isEmpty();
        waiting_ = paths;
        if (!connected) {
            connect(&window_, &Form1::RunFinished, this, [this] {
                if (waiting_.isEmpty()) return;
                const QList<QByteArray> queued = std::exchange(waiting_, {});
                OpenPathsNow(queued);
            }, Qt::SingleShotConnection);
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
    if (paths.size() > 1) window_.Boxes().Show(&window_, NotOpenedText(paths));
}

void MenuCommands::FileChosen(const std::string& path) {
    StatsState& st = window_.State();
    st.filePath = path;
    st.fileOpened = true;
    st.folderOpened = false;
    window_.setWindowTitle(QString::fromUtf8("Открыт ") + PathText(st.filePath));
    window_.Command1()->setEnabled(true);
    window_.Command1()->setText(QString::fromUtf8("Начать"));
}

void MenuCommands::FolderChosen(const std::string& path) {
    StatsState& st = window_.State();
    st.folderPath = path;
    st.folderOpened = true;
    st.fileOpened = false;
    window_.setWindowTitle(QString::fromUtf8("Папка ") + PathText(st.folderPath));
    window_.Command1()->setEnabled(true);
    window_.Command1()->setText(QString::fromUtf8("Жми сюда!!!"));
}

void MenuCommands::SaveClick() { SaveStatistics(window_, comDlg_); }

void MenuCommands::AutoKodClick() {
    CodePageChoice& choice = window_.State().codePage;
    const Form1Menus& m = window_.Menus();
    choice.detect = !choice.detect;
    // The marks of the pages stay as they were: they show the last manual choice.
    m.AutoKod->setChecked(choice.detect);
    for (QAction* item : m.pageItems) item->setEnabled(!choice.detect);
}

void MenuCommands::PageItemClick(CodePage page) {
    const Form1Menus& m = window_.Menus();
    for (const CodePageInfo& info : kCodePages) PageItem(m, info.page)->setChecked(info.page == page);
    window_.State().codePage.page = page;
}

void MenuCommands::aboutClick() { window_.Boxes().Show(&window_, AboutText()); }

void MenuCommands::FinishClick() {
    if (endProgram) endProgram();
}

}  // namespace tallix
