/*
 * Loads Qt's base catalogue into a heap translator and installs it only if loading succeeds.
 */
#include "present/toolkit_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tallix {

bool LoadToolkitTranslations(QCoreApplication& app, const QLocale& locale) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    // Installing takes no ownership: the translator outlives this call because it is a child of
    // app.
    QCoreApplication::installTranslator(translator);
    return true;
}

}  // namespace tallix
