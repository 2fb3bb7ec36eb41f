/*
 * Finds a code page by scanning kCodePages, so a new row needs no change here.
 */
#include "core/code_page.h"

namespace tallix {

std::optional<CodePage> CodePageNamed(std::string_view name) {
    for (const CodePageInfo& info : kCodePages) {
        if (name == info.name) return info.page;
    }
    return std::nullopt;
}

}  // namespace tallix
