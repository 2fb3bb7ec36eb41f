#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

namespace tallix::testing {

/// `data` compressed with one of libarchive's filters (ARCHIVE_FILTER_GZIP, _BZIP2, _XZ,
/// _ZSTD), as the command-line tools of the same name would write it; empty on failure.
inline std::string Compress(const std::string& data, int filter) {
    archive* a = archive_write_new();
    std::vector<char> out(data.size() + 4096);
    std::size_t used = 0;
    archive_entry* e = archive_entry_new();
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_pathname(e, "data");
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    const bool ok =
        archive_write_add_filter(a, filter) == ARCHIVE_OK &&
        archive_write_set_format_raw(a) == ARCHIVE_OK &&
        archive_write_open_memory(a, out.data(), out.size(), &used) == ARCHIVE_OK &&
        archive_write_header(a, e) == ARCHIVE_OK &&
        archive_write_data(a, data.data(), data.size()) == static_cast<la_ssize_t>(data.size()) &&
        archive_write_close(a) == ARCHIVE_OK;
    archive_entry_free(e);
    archive_write_free(a);
    return ok ? std::string(out.data(), used) : std::string();
}

}  // namespace tallix::testing
