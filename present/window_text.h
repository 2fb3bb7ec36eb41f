#pragma once

#include <QCoreApplication>
#include <QString>

namespace tallix {

/// The translation context of the window's texts that no class of its own holds.
inline constexpr const char* kTextContext = "tallix";

/// The window's text `source`, written in Russian and marked for the catalogue with
/// QT_TRANSLATE_NOOP("tallix", ...), in the language installed (InstallWindowTranslations).
inline QString WindowText(const char* source) {
    return QCoreApplication::translate(kTextContext, source);
}

}  // namespace tallix
