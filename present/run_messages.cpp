#include "present/run_messages.h"

#include <QFile>
#include <QStringList>

#include "present/message_boxes.h"

namespace tallix {

QString FatalRunText(const RunOutcome& outcome) {
    const QString what = outcome.kind == RunKind::Folder
                             ? QString::fromUtf8("Не удалось прочитать папку ")
                             : QString::fromUtf8("Не удалось прочитать файл ");
    return what + ShownName(outcome.errorPath) + QStringLiteral(":\n") +
           QString::fromStdString(outcome.error.error());
}

namespace {

// The heading and then the files that `pick` selects, each with its reason, at most maxListed.
void AppendFiles(QStringList& lines, const RunOutcome& outcome, std::size_t count,
                 const char* heading, bool (*pick)(const FileRecord&), int maxListed) {
    if (count == 0) return;
    lines << QString::fromUtf8(heading).arg(count).arg(outcome.files.size());
    int listed = 0;
    for (const FileRecord& f : outcome.files) {
        if (!pick(f)) continue;
        if (listed == maxListed) {
            lines << QString::fromUtf8("… и ещё %1.").arg(count - static_cast<std::size_t>(listed));
            break;
        }
        lines << ShownName(f.name) + QStringLiteral(": ") + QString::fromStdString(f.reason);
        ++listed;
    }
}

}  // namespace

QString NotCountedText(const RunOutcome& outcome, int maxListed) {
    QStringList lines;
    AppendFiles(
        lines, outcome, outcome.notCounted(), "Не посчитаны файлы: %1 из %2.",
        [](const FileRecord& f) { return !f.counted(); }, maxListed);
    AppendFiles(
        lines, outcome, outcome.changed(),
        "Изменились во время чтения (посчитаны до длины при открытии): %1 из %2.",
        [](const FileRecord& f) { return f.outcome == FileOutcome::Changed; }, maxListed);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tallix
