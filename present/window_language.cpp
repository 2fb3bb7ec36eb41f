#include "present/window_language.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <vector>

#include "platform/data_folder.h"

namespace tallix {

namespace {

// What this module installed, so that the next call can take it out again.
std::vector<QPointer<QTranslator>>& Installed() {
    static std::vector<QPointer<QTranslator>> installed;
    return installed;
}

bool Install(QCoreApplication& app, const QString& name, const QString& folder) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(name, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    Installed().emplace_back(translator);
    return true;
}

}  // namespace

QString WindowTranslationsFolder() {
    const std::string data = DataFolder();
    return data.empty() ? QString()
                        : QFile::decodeName(QByteArray::fromStdString(data)) +
                              QStringLiteral("/translations");
}

bool InstallWindowTranslations(QCoreApplication& app, WindowLanguage language) {
    for (QPointer<QTranslator>& t : Installed()) {
        if (t) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    Installed().clear();
    if (language == WindowLanguage::English) {
        // Qt's own texts are English already.
        return Install(app, QStringLiteral("tallix_en"), WindowTranslationsFolder());
    }
    const bool qt = Install(app, QStringLiteral("qtbase_ru"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // What Qt's catalogue lacks (the choosers' "Folder"); the window works without it.
    Install(app, QStringLiteral("tallix_ru"), WindowTranslationsFolder());
    return qt;
}

}  // namespace tallix
