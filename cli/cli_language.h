#pragma once

#include <initializer_list>
#include <string>

namespace tallix::cli {

/// Decides once, at start, the language of the command line's messages: the window's rule
/// (UserLanguageFromEnvironment). Its help and its outputs stay as they are in any language.
void ChooseMessageLanguage();

/// True when the messages are Russian.
bool MessagesInRussian();

/// `english`, a message of the command line (with "%1", "%2"... for what it names), in the
/// language chosen: its Russian form when the messages are Russian and the catalogue has one,
/// `english` itself otherwise, so that an untranslated message comes in English.
const char* Msg(const char* english);

/// A reason a file or an action failed, in the messages' language when it is one of the
/// program's own ("changed while it was read", "the same file as PATH"); the system's error
/// texts come in the locale's language as the system gives them.
std::string ReasonText(const std::string& reason);

/// `format` with "%1", "%2"... replaced by `args`, in one pass: what an argument holds is never
/// read as a mark.
std::string Fill(const std::string& format, std::initializer_list<std::string> args);

}  // namespace tallix::cli
