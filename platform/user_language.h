#pragma once

#include <string_view>

namespace tallix {

/// The language the program speaks to the user: the window's texts and the command line's
/// messages.
enum class UserLanguage { Russian, English };

/// The language for the environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG: the first of them
/// that is set and not empty decides (of LANGUAGE, a list separated by colons, its first entry).
/// English when that names the language "en" ("en", "en_US.UTF-8", "en_GB@euro"), Russian
/// otherwise: other languages, "C", "POSIX" and nothing set at all.
UserLanguage ChooseUserLanguage(std::string_view language, std::string_view lcAll,
                                std::string_view lcMessages, std::string_view lang);

/// ChooseUserLanguage of this process's environment.
UserLanguage UserLanguageFromEnvironment();

}  // namespace tallix
