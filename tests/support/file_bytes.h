#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tallix::testing {

/// The whole content of a file as bytes; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace tallix::testing
