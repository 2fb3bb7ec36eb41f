#pragma once

#include <QString>

#include "platform/user_language.h"

class QCoreApplication;

namespace tallix {

/// The language the window speaks: its own texts and Qt's dialogs; the command line's rule.
using WindowLanguage = UserLanguage;

/// The window's language for the environment (UserLanguageFromEnvironment).
inline WindowLanguage WindowLanguageFromEnvironment() { return UserLanguageFromEnvironment(); }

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
