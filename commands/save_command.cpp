/*
 * Writes the statistics shown in the window to a report file that the user names. The rows and the
 * total are gathered from the window, turned into the report's text and handed to
 * ReplaceFileAtomically; a failure ends in a message box, not in a return value.
 */
#include "commands/save_command.h"

#include <QFile>

#include "commands/choosers.h"
#include "platform/atomic_file.h"
#include "present/main_window.h"
#include "present/message_boxes.h"
#include "present/window_text.h"

namespace tallix {

ReportInput ReportInputFromWindow(const MainWindow& window) {
    // The three lists are filled in by position, so their order here must match the fields of
    // ReportInput.
    return {window.shownRows(ListId::RusTotals), window.shownRows(ListId::EngTotals),
            window.shownRows(ListId::SignTotals), window.stats().totalChars};
}

void SaveStatistics(MainWindow& window, Choosers& choosers) {
    // Set even when there is nothing to save, because OpenFolder relies on the owner left by an
    // earlier command.
    choosers.dialogOwner = &window;
    choosers.fileFilter = WindowText(kReportFileFilter);
    if (!window.hasRows()) {
        window.messageBoxes().Show(
            &window, WindowText(QT_TRANSLATE_NOOP("tallix",
                                                  "Сохранять пока нечего: сначала откройте "
                                                  "файл или папку и выполните расчёт.")));
        return;
    }
    const QString path = choosers.PickSaveFile();
    if (path.isEmpty()) return;
    const std::string file = QFile::encodeName(path).toStdString();
    std::string about;
    const Status saved =
        ReplaceFileAtomically(file, BuildReport(ReportInputFromWindow(window)), &about);
    if (!saved) {
        // The cause may lie with the folder or with a link on the way: that name is given too.
        const QString cause = about == file ? QString() : ShownName(about) + QStringLiteral(": ");
        // The second line is the bare reason when it concerns the chosen file itself, and
        // otherwise starts with the name it concerns.
        window.messageBoxes().Show(
            &window, WindowText(QT_TRANSLATE_NOOP("tallix", "Не удалось сохранить файл %1:"))
                             .arg(ShownName(file)) +
                         QStringLiteral("\n") + cause + QString::fromStdString(saved.error()));
    }
}

}  // namespace tallix
