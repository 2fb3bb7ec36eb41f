/*
 * Supplies the window with a loader that finds and reads the letter norm for each character class
 * it asks for.
 */
#include "commands/window_assembly.h"

#include "platform/data_folder.h"
#include "results/letter_norm.h"

namespace tallix {

void WindowAssembly::LoadShippedNorms() {
    window.LoadNorms([this](CharClass c) -> Result<LetterNorm> {
        const auto path = ShippedNormPath(c == CharClass::Rus ? "ru" : "en");
        if (!path) return path.status();
        auto norm = ReadNorm(fs, *path);
        // The path is put in front so that the reason names the file.
        if (!norm) return Result<LetterNorm>::Error(*path + ": " + norm.error());
        return norm;
    });
}

}  // namespace tallix
