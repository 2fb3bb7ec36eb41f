#include "commands/menu_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <filesystem>
#include <system_error>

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
    connect(m.WinKod, &QAction::triggered, this, &MenuCommands::WinKodClick);
    connect(m.DosKod, &QAction::triggered, this, &MenuCommands::DosKodClick);
    connect(m.Utf8Kod, &QAction::triggered, this, &MenuCommands::Utf8KodClick);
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

void MenuCommands::FileChosen(const std::string& path) {
    StatsState& st = window_.State();
    st.FilePath = path;
    st.FileOpened = true;
    st.FolderOpened = false;
    window_.setWindowTitle(QString::fromUtf8("Открыт ") + PathText(st.FilePath));
    window_.Command1()->setEnabled(true);
    window_.Command1()->setText(QString::fromUtf8("Начать"));
}

void MenuCommands::FolderChosen(const std::string& path) {
    StatsState& st = window_.State();
    st.FolderPath = path;
    st.FolderOpened = true;
    st.FileOpened = false;
    window_.setWindowTitle(QString::fromUtf8("Папка ") + PathText(st.FolderPath));
    window_.Command1()->setEnabled(true);
    window_.Command1()->setText(QString::fromUtf8("Жми сюда!!!"));
}

void MenuCommands::SaveClick() { SaveStatistics(window_, comDlg_); }

void MenuCommands::AutoKodClick() {
    StatsState& st = window_.State();
    const Form1Menus& m = window_.Menus();
    st.AutoCode = !st.AutoCode;
    // The marks of the manual choices stay as they were: they show the last manual choice.
    m.AutoKod->setChecked(st.AutoCode);
    m.WinKod->setEnabled(!st.AutoCode);
    m.DosKod->setEnabled(!st.AutoCode);
    m.Utf8Kod->setEnabled(!st.AutoCode);
}

void MenuCommands::WinKodClick() {
    const Form1Menus& m = window_.Menus();
    m.WinKod->setChecked(true);
    m.DosKod->setChecked(false);
    m.Utf8Kod->setChecked(false);
    window_.State().WinCode = true;
    window_.State().Utf8Code = false;
}

void MenuCommands::DosKodClick() {
    const Form1Menus& m = window_.Menus();
    m.WinKod->setChecked(false);
    m.DosKod->setChecked(true);
    m.Utf8Kod->setChecked(false);
    window_.State().WinCode = false;
    window_.State().Utf8Code = false;
}

void MenuCommands::Utf8KodClick() {
    const Form1Menus& m = window_.Menus();
    m.WinKod->setChecked(false);
    m.DosKod->setChecked(false);
    m.Utf8Kod->setChecked(true);
    window_.State().Utf8Code = true;
}

void MenuCommands::aboutClick() { window_.Boxes().Show(&window_, AboutText()); }

void MenuCommands::FinishClick() {
    if (endProgram) endProgram();
}

}  // namespace tallix
