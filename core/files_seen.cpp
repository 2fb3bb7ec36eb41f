/*
 * Maps file identities to places by linear probing in a table whose size is a power of two, so
 * that a mask picks the slot. FirstMet looks up and inserts in one pass, growing the table
 * beforehand if needed. Entries are not removed.
 */
#include "core/files_seen.h"

#include <utility>

namespace tallix {

namespace {

// Slots for `files` files at most 7/8 full: a power of two.
std::size_t SlotsFor(std::size_t files) {
    // 16 slots take 14 files; a 15th needs 32.
    std::size_t slots = 16;
    while (slots - slots / 8 < files) slots *= 2;
    return slots;
}

}  // namespace

void FilesSeen::Reserve(std::size_t files) {
    if (SlotsFor(files) > slots_.size()) Grow(SlotsFor(files));
}

void FilesSeen::Grow(std::size_t slots) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots));
    const std::size_t mask = slots - 1;
    for (const Slot& s : old) {
        if (s.place == 0) continue;
        std::size_t at = Hash(s.id) & mask;
        while (slots_[at].place != 0) at = (at + 1) & mask;
        slots_[at] = s;
    }
}

std::ptrdiff_t FilesSeen::FirstMet(const FileIdentity& id, std::size_t place) {
    // Also gives an empty table its first 16 slots, and keeps some slot free so that the probe
    // below ends.
    if (used_ + 1 > slots_.size() - slots_.size() / 8) Grow(SlotsFor(used_ + 1));
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = Hash(id) & mask;
    while (slots_[at].place != 0) {
        if (slots_[at].id == id) return static_cast<std::ptrdiff_t>(slots_[at].place - 1);
        at = (at + 1) & mask;
    }
    slots_[at] = {id, static_cast<std::uint64_t>(place) + 1};
    ++used_;
    return -1;
}

std::string SameFileText(const std::string& firstPath) { return "the same file as " + firstPath; }

}  // namespace tallix
