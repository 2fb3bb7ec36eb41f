/*
 * Runs the file and folder dialogs from settings kept in public fields. Both file pickers convert
 * DlgFilter on every call and trim the answer; BrowseFolder hands over its title and flags and
 * returns the path untouched.
 */
#include "commands/com_dlg.h"

#include <cstdlib>

namespace tallix {

QString FilterToNul(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c == QLatin1Char('|')) c = QChar(0);
    }
    return out;
}

QStringList NameFiltersFromDlgFilter(const QString& dlgFilter) {
    // Since each "|" is turned into NUL first, a filter already separated by NUL characters splits
    // the same way, and so does a mixture of both.
    QStringList elements = FilterToNul(dlgFilter).split(QChar(0));
    // Every element ends with the separator, so the last piece is empty.
    if (!elements.isEmpty() && elements.back().isEmpty()) elements.removeLast();
    QStringList filters;
    // The bound i + 1 keeps the pattern lookup in range when the number of elements is odd.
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

QString TrimSpaces(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && s[end - 1] == QLatin1Char(' ')) --end;
    return s.mid(begin, end - begin);
}

}  // namespace

QString ComDlg::PickFile() {
    return TrimSpaces(dialogs_.OpenFile(DlgOwner, NameFiltersFromDlgFilter(DlgFilter)));
}

QString ComDlg::PickSaveFile() {
    return TrimSpaces(dialogs_.SaveFile(DlgOwner, NameFiltersFromDlgFilter(DlgFilter)));
}

QString ComDlg::BrowseFolder() {
    // Widened to int before abs, so even -32768, whose absolute value does not fit 16 bits, gives
    // 32768.
    const auto flags = static_cast<unsigned>(std::abs(static_cast<int>(BrowseFlags)));
    return dialogs_.ChooseFolder(DlgOwner, BrowseTitle, flags);
}

}  // namespace tallix
