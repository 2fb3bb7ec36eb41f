#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file_system.h"
#include "platform/posix_file_system.h"
#include "present/message_boxes.h"

namespace tallix::testing {

/// Message boxes that record what they would show and return at once.
class ScriptedBoxes final : public MessageBoxes {
public:
    struct Shown {
        QWidget* owner;
        QString text;
        QString title;  ///< as shown: the program's title when none was given
    };
    void Show(QWidget* owner, const QString& text, const QString& title = {}) override {
        shown.push_back({owner, text, MessageBoxTitle(title)});
        if (onShow) onShow();
    }
    std::vector<Shown> shown;
    std::function<void()> onShow;
};

/// The real file system with a hook called before every read of a file: lets a test look at
/// the window while a run is under way.
class HookedFileSystem final : public FileSystem {
public:
    std::function<void()> beforeRead;

    Result<std::unique_ptr<ByteSource>> OpenForRead(const std::string& path) override {
        auto opened = real_.OpenForRead(path);
        if (!opened) return opened.status();
        return std::unique_ptr<ByteSource>(std::make_unique<Source>(std::move(*opened), *this));
    }
    Result<std::vector<FolderEntry>> ListFolder(const std::string& path) override {
        return real_.ListFolder(path);
    }

private:
    class Source final : public ByteSource {
    public:
        Source(std::unique_ptr<ByteSource> inner, HookedFileSystem& fs)
            : inner_(std::move(inner)), fs_(fs) {}
        std::int64_t Length() const override { return inner_->Length(); }
        Result<std::size_t> Read(std::uint8_t* buffer, std::size_t size) override {
            if (fs_.beforeRead) fs_.beforeRead();
            return inner_->Read(buffer, size);
        }
        Result<std::size_t> ReadAt(std::uint8_t* buffer, std::size_t size,
                                   std::int64_t offset) override {
            if (fs_.beforeRead) fs_.beforeRead();
            return inner_->ReadAt(buffer, size, offset);
        }

    private:
        std::unique_ptr<ByteSource> inner_;
        HookedFileSystem& fs_;
    };
    PosixFileSystem real_;
};

/// Writes `bytes` to `path`, replacing the file; false on failure.
bool WriteBytes(const QString& path, const QByteArray& bytes);

/// A cp1251 text of Russian and English letters, digits and signs, the sign of code 127
/// included.
QByteArray WinSampleText();
/// A cp866 text that detection reads as Dos.
QByteArray DosSampleText();

}  // namespace tallix::testing

/// main() of a Qt Test on the offscreen platform unless the environment names another one.
#define TALLIX_OFFSCREEN_TEST_MAIN(TestClass)                                  \
    int main(int argc, char** argv) {                                          \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                     \
            qputenv("QT_QPA_PLATFORM", "offscreen");                           \
        QApplication app(argc, argv);                                          \
        TestClass test;                                                        \
        return QTest::qExec(&test, argc, argv);                                \
    }
