#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <optional>

namespace tallix {

/// Hands out the entries of a run to its threads in batches of consecutive entries, without a
/// lock: a claim is one atomic addition. The run's order is the order of the claims, so a batch
/// is claimed only after every entry before it.
class BatchClaims {
  public:
    struct Batch {
        std::size_t first = 0;
        std::size_t end = 0;  ///< one past the batch's last entry
    };

    /// `count` entries in batches of `batch`; a claim keeps within `window` entries of the first
    /// one not yet merged (see Room).
    BatchClaims(std::size_t count, std::size_t batch, std::size_t window)
        : count_(count),
          batch_(std::max<std::size_t>(batch, 1)),
          window_(std::max(window, batch_)) {}

    /// Whether a claim now stays within the window, `merged` entries being merged: this bounds
    /// what the run holds of counted files not yet merged.
    bool Room(std::size_t merged) const {
        return next_.load(std::memory_order_relaxed) < merged + window_;
    }
    /// Whether every entry is claimed.
    bool Exhausted() const { return next_.load(std::memory_order_relaxed) >= count_; }
    /// The next batch, or none once every entry is claimed.
    std::optional<Batch> Claim() {
        const std::size_t first = next_.fetch_add(batch_, std::memory_order_relaxed);
        if (first >= count_) return std::nullopt;
        return Batch{first, std::min(first + batch_, count_)};
    }

  private:
    std::size_t count_;
    std::size_t batch_;
    std::size_t window_;
    std::atomic<std::size_t> next_{0};
};

}  // namespace tallix
