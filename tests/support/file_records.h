#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "core/file_record.h"

namespace tallix::testing {

/// The record a run would leave of a file: its name and path, what became of it, the page
/// applied, its NUL mark, whether it was met before, the bytes counted and its reason.
inline FileRecord RecordOf(std::string name, std::string path, FileOutcome outcome,
                           CodePage page = CodePage::Win, bool binary = false,
                           bool metBefore = false, std::int64_t length = 0,
                           std::string reason = {}) {
    FileRecord f(std::move(name), std::move(path));
    f.outcome = outcome;
    f.page = page;
    f.binary = binary;
    f.metBefore = metBefore;
    f.length = length;
    f.SetReason(std::move(reason));
    return f;
}

}  // namespace tallix::testing
