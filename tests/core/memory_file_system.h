#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "core/progress.h"
#include "tests/support/faulty_file_system.h"

namespace tallix::testing {

/// An in-memory FileSystem whose files can fail in chosen ways (FaultySource).
class MemoryFileSystem final : public FileSystem {
  public:
    void Put(const std::string& path, std::vector<std::uint8_t> bytes, FileFault fault = {});
    void Put(const std::string& path, const std::string& bytes, FileFault fault = {});
    /// Opening `path` fails with `error`.
    void Refuse(const std::string& path, const std::string& error);

    Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) override;
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override;

    int opens = 0;                   ///< OpenForRead calls so far
    std::vector<std::size_t> reads;  ///< the size asked for by every Read so far

  private:
    struct File {
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        FileFault fault;
        std::string openError;
    };
    std::map<std::string, File> files_;
};

/// Records every progress call as text: "max 5", "min 0", "value 1", ...
class ProgressLog final : public ProgressSink {
  public:
    void SetMax(std::int64_t max) override { calls.push_back("max " + std::to_string(max)); }
    void SetMin(std::int64_t min) override { calls.push_back("min " + std::to_string(min)); }
    void SetValue(std::int64_t value) override {
        calls.push_back("value " + std::to_string(value));
    }
    std::vector<std::string> calls;
};

/// Bytes of a string literal.
std::vector<std::uint8_t> Bytes(const std::string& s);

}  // namespace tallix::testing
