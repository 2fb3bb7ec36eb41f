/*
 * A progress sink for tests that puts its different callbacks into one shared list, so their order
 * relative to each other can be checked.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/progress.h"

namespace tallix::testing {

/// Records every progress call as text: "max 5", "min 0", "value 1", ...
class ProgressLog final : public ProgressSink {
  public:
    void SetMax(std::int64_t max) override { calls.push_back("max " + std::to_string(max)); }
    void SetMin(std::int64_t min) override { calls.push_back("min " + std::to_string(min)); }
    void SetValue(std::int64_t value) override {
        calls.push_back("value " + std::to_string(value));
    }
    // Oldest call first, repeats kept; no method clears it, so a reused log keeps growing.
    std::vector<std::string> calls;
};

}  // namespace tallix::testing
