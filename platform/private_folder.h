#pragma once

#include <string>

namespace tallix {

/// Whether `folder` is private to this user: a real folder (not a link to one), owned by the
/// effective user, writable by no group and no other user, so that no one else can put a file
/// in it, take one out or rename one. False when it is anything else or cannot be examined.
bool OnlyUserCanWrite(const std::string& folder);

}  // namespace tallix
