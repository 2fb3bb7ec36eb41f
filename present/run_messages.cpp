/*
 * Turns the outcome of a run into texts for the window: a caption, an error, a list of files with
 * trouble and a summary of code pages. The functions keep no state and only read the RunOutcome.
 * Sentences are looked up through WindowText first and filled in afterwards, since the catalogue
 * is keyed by the source with its placeholders still in it.
 */
#include "present/run_messages.h"

#include <QFile>
#include <QStringList>
#include <array>

#include "present/message_boxes.h"
#include "present/window_text.h"

namespace tallix {

QString RunCaptionText(double seconds, Count totalChars, const NumberFormat& format) {
    // Both texts go into one arg call, so a percent sign and digit inside the first cannot be
    // taken for the second placeholder.
    return WindowText(QT_TRANSLATE_NOOP("tallix", "Время-> %1c.   Букв-> %2"))
        .arg(QString::fromStdString(ElapsedText(seconds, format)),
             QString::fromStdString(TotalCharsText(totalChars)));
}

QString FatalRunText(const RunOutcome& outcome) {
    const QString what =
        outcome.kind == RunKind::Folder
            ? WindowText(QT_TRANSLATE_NOOP("tallix", "Не удалось прочитать папку %1:"))
            : WindowText(QT_TRANSLATE_NOOP("tallix", "Не удалось прочитать файл %1:"));
    // The reason is appended after arg has run, so percent signs in it stay as they are.
    return what.arg(ShownName(outcome.errorPath)) + QStringLiteral("\n") +
           QString::fromStdString(outcome.error.error());
}

namespace {

// The heading and then the files that `pick` selects, each with its reason, at most maxListed.
void AppendFiles(QStringList& lines, const RunOutcome& outcome, std::size_t count,
                 const char* heading, bool (*pick)(const FileRecord&), int maxListed) {
    // count must equal the number of files that pick selects, because the heading and the
    // remainder are computed from it, not from the loop.
    if (count == 0) return;
    lines << WindowText(heading).arg(count).arg(outcome.files.size());
    int listed = 0;
    for (const FileRecord& f : outcome.files) {
        if (!pick(f)) continue;
        // Tested only when a further matching file turns up, so exactly maxListed files get no
        // closing line. With count 30 and maxListed 25, the 26th match adds the line for the 5
        // left and ends the loop.
        if (listed == maxListed) {
            lines << WindowText(QT_TRANSLATE_NOOP("tallix", "… и ещё %1."))
                         .arg(count - static_cast<std::size_t>(listed));
            break;
        }
        lines << ShownName(f.name) + QStringLiteral(": ") + QString::fromStdString(f.reason());
        ++listed;
    }
}

}  // namespace

QString NotCountedText(const RunOutcome& outcome, int maxListed) {
    QStringList lines;
    AppendFiles(
        lines, outcome, outcome.notCounted(),
        QT_TRANSLATE_NOOP("tallix", "Не посчитаны файлы: %1 из %2."),
        [](const FileRecord& f) { return !f.counted(); }, maxListed);
    // The limit starts afresh for this part, so the box can hold up to twice maxListed file lines.
    AppendFiles(
        lines, outcome, outcome.changed(),
        QT_TRANSLATE_NOOP(
            "tallix", "Изменились во время чтения (посчитаны до длины при открытии): %1 из %2."),
        [](const FileRecord& f) { return f.outcome == FileOutcome::Changed; }, maxListed);
    return lines.join(QLatin1Char('\n'));
}

QString PagesReadText(const RunOutcome& outcome, bool detected) {
    // Indexed by the numeric value of the page, so each page's value has to lie below
    // kCodePageCount.
    std::array<std::size_t, kCodePageCount> perPage{};
    std::size_t counted = 0;
    std::size_t ambiguous = 0;
    for (const FileRecord& f : outcome.files) {
        if (!f.counted()) continue;
        ++perPage[static_cast<std::size_t>(f.page)];
        ++counted;
        if (f.evidence() && f.evidence()->ambiguous) ++ambiguous;
    }
    if (counted == 0) return {};
    const QString how = detected ? WindowText(QT_TRANSLATE_NOOP("tallix", "определена"))
                                 : WindowText(QT_TRANSLATE_NOOP("tallix", "выбрана в меню"));
    // Names the first page in kCodePages order that has a count. If no page of the table has one,
    // control falls through to the summary below.
    if (outcome.kind != RunKind::Folder) {
        for (const CodePageInfo& info : kCodePages) {
            if (perPage[static_cast<std::size_t>(info.page)] == 0) continue;
            QString text =
                WindowText(QT_TRANSLATE_NOOP("tallix", "Файл прочитан в кодировке %1 (%2)."))
                    .arg(QString::fromUtf8(info.menuCaption), how);
            if (ambiguous > 0)
                text +=
                    WindowText(QT_TRANSLATE_NOOP("tallix", " Кодировка определена неуверенно."));
            return text;
        }
    }
    QStringList pages;
    // Follows the order of kCodePages and leaves out pages without files: three files in one page
    // and two in another give two entries, with 5 as the total.
    for (const CodePageInfo& info : kCodePages) {
        const std::size_t n = perPage[static_cast<std::size_t>(info.page)];
        if (n > 0) pages << QStringLiteral("%1 %2").arg(QString::fromUtf8(info.menuCaption)).arg(n);
    }
    QString text =
        WindowText(QT_TRANSLATE_NOOP("tallix", "Прочитано файлов: %1 (%2), кодировка %3."))
            .arg(QString::number(counted), pages.join(QStringLiteral(", ")), how);
    if (ambiguous > 0)
        text += WindowText(QT_TRANSLATE_NOOP("tallix", " Определены неуверенно: %1."))
                    .arg(QString::number(ambiguous));
    return text;
}

}  // namespace tallix
