/*
 * Builds the sample texts, files and expected rows for window tests and acts on the window's
 * header for them. The expected lists come from a second count over the same chosen path, so a
 * test compares two runs on real files, not stored numbers. The samples are written as UTF-8
 * literals and turned into single-byte text by the reference encoder.
 */
#include "window_test_support.h"

#include <QFile>
#include <QHeaderView>

#include "core/run_count.h"
#include "tests/reference/russian_text.h"

namespace tallix::testing {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // A short write counts as failure, and the flush brings out errors that buffering would hide
    // until the file closes.
    return f.write(bytes) == bytes.size() && f.flush();
}

void ClickHeader(ResultList* list, int column) {
    QHeaderView* h = list->header();
    // Viewport coordinates, so the click must go to the viewport: a section at 100, 80 wide, is
    // hit at x = 140.
    const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                    h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
}

bool SameRows(const ResultRows& a, const ResultRows& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].slot == b[i].slot) || a[i].cells != b[i].cells) return false;
    }
    return true;
}

ResultLists OneThreadLists(const StatsState& chosen) {
    StatsState st;
    st.Load();
    // Only the choice of input is taken over, no counts, so the result can't echo the run under
    // test.
    st.fileOpened = chosen.fileOpened;
    st.folderOpened = chosen.folderOpened;
    st.filePath = chosen.filePath;
    st.folderPath = chosen.folderPath;
    PosixFileSystem fs;
    RunCount(st, fs);
    return BuildRows(st, NumberFormat{});
}

namespace {

// A UTF-8 literal of ASCII and Russian letters in a single-byte code page.
QByteArray Encoded(const char* utf8, CodePage page) {
    const std::vector<std::uint8_t> bytes = reference::InCodePage(std::string(utf8), page);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

}  // namespace

QByteArray WinSampleText() {
    QByteArray text = Encoded(
        "Съешь же ещё этих мягких французских булок, да выпей чаю. "
        "ЁЖИК в тумане! The quick brown fox jumps over 13 lazy dogs; "
        "price: $100 (20%) [ok] {x} ~ ^ ` | \\ _ @ #\r\n",
        CodePage::Win);
    // Added before the repeat, so each of the 7 copies ends with byte 127.
    text += '\x7f';
    return text.repeated(7);
}

QByteArray DosSampleText() {
    return Encoded("Привет, мир! Это текст в кодировке Dos: ёжик, ЁЛКА, щука. Hello 42.\r\n",
                   CodePage::Dos)
        .repeated(5);
}

}  // namespace tallix::testing
