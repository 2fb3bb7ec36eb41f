/*
 * A single lstat decides, so a link is judged as a link and fails the folder test.
 */
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tallix {

bool OnlyUserCanWrite(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace tallix
