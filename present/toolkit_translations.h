#pragma once

#include <QLocale>

class QCoreApplication;

namespace tallix {

/// Installs Qt's own translations (qtbase) for `locale` into `app`, so that the standard
/// dialogs and buttons (the choosers, "OK", "Cancel") speak the user's language, as the rest of
/// the window speaks Russian. Looks in Qt's translations folder (Debian's package
/// qt6-translations-l10n); false when it holds none for that language, and then Qt's English
/// texts stay.
bool LoadToolkitTranslations(QCoreApplication& app, const QLocale& locale = QLocale());

}  // namespace tallix
