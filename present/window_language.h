#pragma once

#include <QByteArray>

class QCoreApplication;

namespace tallix {

/// The language the window speaks: its own texts and Qt's dialogs.
enum class WindowLanguage { Russian, English };

/// The window's language for the environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG: the first
/// of them that is set and not empty decides (of LANGUAGE, a list separated by colons, its first
/// entry). English when that names the language "en" ("en", "en_US.UTF-8", "en_GB@euro"),
/// Russian otherwise: other languages, "C", "POSIX" and nothing set at all.
WindowLanguage ChooseWindowLanguage(const QByteArray& language, const QByteArray& lcAll,
                                    const QByteArray& lcMessages, const QByteArray& lang);

/// ChooseWindowLanguage of this process's environment.
WindowLanguage WindowLanguageFromEnvironment();

/// The folder of the window's compiled catalogues (tallix_en.qm): share/tallix/translations
/// beside the program; empty when there is none.
QString WindowTranslationsFolder();

/// Installs into `app` the window's texts in `language` and Qt's own translations of the same
/// language, so that the choosers and the standard buttons match the menus; what an earlier call
/// installed is removed first. The texts are written in Russian, so Russian needs only Qt's own
/// catalogue. False when a catalogue could not be loaded: the window's Russian texts, or Qt's
/// English ones, then stay.
bool InstallWindowTranslations(QCoreApplication& app, WindowLanguage language);

}  // namespace tallix
