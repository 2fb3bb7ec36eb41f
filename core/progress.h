#pragma once

#include <cstdint>

namespace tallix {

/// Receives the scanner's progress: the range of the file in bytes, then the 1-based position
/// before each block and the length at the end. Positions may lie one past Max (before an empty
/// last block) and the range may be 0..0 (an empty file).
class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void SetMax(std::int64_t max) = 0;
    virtual void SetMin(std::int64_t min) = 0;
    virtual void SetValue(std::int64_t value) = 0;
};

}  // namespace tallix
