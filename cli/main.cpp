#include <unistd.h>

#include <cstring>
#include <new>

#include "cli/cli_app.h"
#include "cli/cli_language.h"
#include "cli/exit_codes.h"
#include "platform/open_file_limit.h"

int main(int argc, char** argv) {
    tallix::RaiseOpenFileLimit();
    try {
        return tallix::cli::RunCli(argc, argv);
    } catch (const std::bad_alloc&) {
        // Nothing was written that is not whole: the report is replaced atomically, and the
        // output is made in full before it is written. No allocation is left to make this line.
        const char* text = tallix::cli::Msg("out of memory");
        (void)!::write(STDERR_FILENO, "tallix-cli: ", 12);
        (void)!::write(STDERR_FILENO, text, std::strlen(text));
        (void)!::write(STDERR_FILENO, "\n", 1);
        return tallix::cli::kExitFailure;
    }
}
