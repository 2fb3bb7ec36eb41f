/*
 * Passes the stored settings to the dialogs and tidies the answers. The filter text is converted
 * afresh on each pick, so a changed fileFilter takes effect at the next call.
 */
#include "commands/choosers.h"

namespace tallix {

QStringList NameFilters(const QString& fileFilter) {
    QStringList elements = fileFilter.split(QLatin1Char('|'));
    // Every element ends with the separator, so the last piece is empty.
    if (!elements.isEmpty() && elements.back().isEmpty()) elements.removeLast();
    QStringList filters;
    // Steps by pairs, dropping a last description that has no pattern. "Text|*.txt;*.csv|" gives
    // "Text (*.txt *.csv)", as Qt wants spaces between patterns.
    for (qsizetype i = 0; i + 1 < elements.size(); i += 2) {
        QStringList patterns = elements[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == QLatin1String("*.*")) p = QStringLiteral("*");
        }
        filters << elements[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QStringLiteral(")");
    }
    return filters;
}

namespace {

// Removes only the space character, whereas QString::trimmed would also take tabs and other white
// space.
QString TrimSpaces(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && s[end - 1] == QLatin1Char(' ')) --end;
    return s.mid(begin, end - begin);
}

}  // namespace

QString Choosers::PickFile() {
    return TrimSpaces(dialogs_.OpenFile(dialogOwner, NameFilters(fileFilter)));
}

QString Choosers::PickSaveFile() {
    return TrimSpaces(dialogs_.SaveFile(dialogOwner, NameFilters(fileFilter)));
}

// Not trimmed, unlike the file names, so a folder name ending in a space survives.
QString Choosers::PickFolder() { return dialogs_.ChooseFolder(dialogOwner, folderPrompt); }

}  // namespace tallix
