/*
 * Picks the interface language from four locale variables. The environment is read in one place
 * and passed on as plain views, so the choice itself depends only on its arguments; the first
 * non-empty name is then tested for English.
 */
#include "platform/user_language.h"

#include <cstdlib>

namespace tallix {

namespace {

// The language part of a locale name or a LANGUAGE entry: "en" of "en_US.UTF-8", lower case.
bool NamesEnglish(std::string_view name) {
    // Without a separator `end` is npos and substr keeps the whole name, so "en" passes, while
    // "eng" fails on its size.
    const std::size_t end = name.find_first_of("_.@-");
    const std::string_view part = name.substr(0, end);
    return part.size() == 2 && (part[0] == 'e' || part[0] == 'E') &&
           (part[1] == 'n' || part[1] == 'N');
}

std::string_view Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

UserLanguage ChooseUserLanguage(std::string_view language, std::string_view lcAll,
                                std::string_view lcMessages, std::string_view lang) {
    std::string_view name;
    // Empty entries of the list are passed over: ":en" gives "en".
    while (!language.empty() && name.empty()) {
        const std::size_t colon = language.find(':');
        name = language.substr(0, colon);
        language =
            colon == std::string_view::npos ? std::string_view() : language.substr(colon + 1);
    }
    for (const std::string_view next : {lcAll, lcMessages, lang}) {
        if (name.empty()) name = next;
    }
    return NamesEnglish(name) ? UserLanguage::English : UserLanguage::Russian;
}

UserLanguage UserLanguageFromEnvironment() {
    return ChooseUserLanguage(Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"),
                              Variable("LANG"));
}

}  // namespace tallix
