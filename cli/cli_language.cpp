/*
 * Translates messages through one process-wide switch and a table keyed by the English text.
 * ChooseMessageLanguage sets the switch that Msg reads, so a message looked up before that call
 * comes out in English. Fill puts the values in after the lookup, because the table holds the
 * texts with their marks.
 */
#include "cli/cli_language.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "platform/user_language.h"

namespace tallix::cli {

namespace {

bool russian = false;

// The messages' Russian forms. A message missing here is written in English.
constexpr std::pair<const char*, const char*> kRussian[] = {
    {"Try '%1 --help' for more information.", "Подробнее: '%1 --help'."},
    {"standard output", "стандартный вывод"},
    {"cannot write the report %1", "не удалось записать отчёт %1"},
    {"not the JSON output of tallix-cli (%1)", "не вывод JSON программы tallix-cli (%1)"},
    {"; -z reads compressed files as their content", "; -z читает сжатые файлы как их содержимое"},
    {"; --all-characters lists them", "; их перечисляет --all-characters"},
    {"Time-> %1s.   Characters-> %2", "Время-> %1c.   Букв-> %2"},
    {"changed while it was read", "изменился во время чтения"},
    {"the same file as %1", "тот же файл, что и %1"},
    {"the run was stopped", "счёт прерван"},
    {"not a regular file", "не обычный файл"},
    {"out of memory", "не хватило памяти"},
};

}  // namespace

void ChooseMessageLanguage() { russian = UserLanguageFromEnvironment() == UserLanguage::Russian; }

bool MessagesInRussian() { return russian; }

// A reason that ends in a path matches no table key as it stands, so the path is cut off and
// filled in again: "the same file as a.txt" becomes the key with %1 and the argument "a.txt".
std::string ReasonText(const std::string& reason) {
    static constexpr std::string_view kSameFile = "the same file as ";
    if (reason.starts_with(kSameFile)) {
        return Fill(Msg("the same file as %1"), {reason.substr(kSameFile.size())});
    }
    return Msg(reason.c_str());
}

const char* Msg(const char* english) {
    if (!russian) return english;
    for (const auto& [source, translation] : kRussian) {
        // Compares the text, not the pointer, so a reason built at run time is found too; one
        // different character means no translation.
        if (std::strcmp(source, english) == 0) return translation;
    }
    return english;
}

std::string Fill(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A mark has a single digit: "%12" is mark 1 followed by a "2". A mark without an argument
        // stays in the text as written.
        if (c == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(format[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace tallix::cli
