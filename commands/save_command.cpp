#include "commands/save_command.h"

#include <QFile>
#include <QTreeWidget>

#include "commands/com_dlg.h"
#include "platform/atomic_file.h"
#include "present/form1.h"
#include "present/message_boxes.h"
#include "present/result_list.h"

namespace tallix {

ReportInput ReportInputFromWindow(const Form1& window) {
    return {window.List(ListId::RusTotals)->DisplayedRows(),
            window.List(ListId::EngTotals)->DisplayedRows(),
            window.List(ListId::SignTotals)->DisplayedRows(), window.State().totalChars};
}

void SaveStatistics(Form1& window, ComDlg& comDlg) {
    comDlg.DlgOwner = &window;
    comDlg.DlgFilter = QString::fromUtf8(kReportFileFilter);
    if (window.List(ListId::RusTotals)->topLevelItemCount() == 0) {
        window.Boxes().Show(&window, QString::fromUtf8("Сохранять пока нечего: сначала откройте "
                                                       "файл или папку и выполните расчёт."));
        return;
    }
    const QString path = comDlg.PickSaveFile();
    if (path.isEmpty()) return;
    const std::string file = QFile::encodeName(path).toStdString();
    std::string about;
    const Status saved =
        ReplaceFileAtomically(file, BuildReport(ReportInputFromWindow(window)), &about);
    if (!saved) {
        // The cause may lie with the folder or with a link on the way: that name is given too.
        const QString cause = about == file ? QString() : ShownName(about) + QStringLiteral(": ");
        window.Boxes().Show(&window, QString::fromUtf8("Не удалось сохранить файл ") +
                                         ShownName(file) + QStringLiteral(":\n") + cause +
                                         QString::fromStdString(saved.error()));
    }
}

}  // namespace tallix
