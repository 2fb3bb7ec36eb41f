#include "present/run_messages.h"

#include <QFile>
#include <QStringList>

#include "present/message_boxes.h"

namespace tallix {

namespace {

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString FatalRunText(const RunOutcome& outcome) {
    const QString what = outcome.kind == RunKind::Folder
                             ? QString::fromUtf8("Не удалось прочитать папку ")
                             : QString::fromUtf8("Не удалось прочитать файл ");
    return what + ShownName(outcome.errorPath) + QStringLiteral(":\n") +
           Utf8(outcome.error.error());
}

QString NotCountedText(const RunOutcome& outcome, int maxListed) {
    const std::size_t missing = outcome.notCounted();
    if (missing == 0) return {};
    QStringList lines;
    lines << QString::fromUtf8("Не посчитаны файлы: %1 из %2.")
                 .arg(missing)
                 .arg(outcome.files.size());
    int listed = 0;
    for (const FileRecord& f : outcome.files) {
        if (f.outcome == FileOutcome::Counted) continue;
        if (listed == maxListed) {
            lines
                << QString::fromUtf8("… и ещё %1.").arg(missing - static_cast<std::size_t>(listed));
            break;
        }
        lines << ShownName(f.name) + QStringLiteral(": ") + Utf8(f.reason);
        ++listed;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace tallix
