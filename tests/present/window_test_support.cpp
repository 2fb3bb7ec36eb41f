#include "window_test_support.h"

#include <QFile>
#include <QHeaderView>

#include "core/run_count.h"

namespace tallix::testing {

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

void ClickHeader(ResultList* list, int column) {
    QHeaderView* h = list->header();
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
    st.fileOpened = chosen.fileOpened;
    st.folderOpened = chosen.folderOpened;
    st.filePath = chosen.filePath;
    st.folderPath = chosen.folderPath;
    PosixFileSystem fs;
    RunCount(st, fs);
    return BuildRows(st, NumberFormat{});
}

namespace {

// Russian letters as cp1251 bytes from a UTF-8 literal (А..я, Ё, ё only).
QByteArray Cp1251(const char* utf8) {
    QByteArray out;
    for (QChar c : QString::fromUtf8(utf8)) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            out += static_cast<char>(u);
        else if (u >= 0x0410 && u <= 0x044F)
            out += static_cast<char>(u - 0x0410 + 192);
        else if (u == 0x0401)
            out += static_cast<char>(168);
        else if (u == 0x0451)
            out += static_cast<char>(184);
    }
    return out;
}

QByteArray Cp866(const char* utf8) {
    QByteArray out;
    for (QChar c : QString::fromUtf8(utf8)) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            out += static_cast<char>(u);
        else if (u >= 0x0410 && u <= 0x043F)
            out += static_cast<char>(u - 0x0410 + 128);
        else if (u >= 0x0440 && u <= 0x044F)
            out += static_cast<char>(u - 0x0440 + 224);
        else if (u == 0x0401)
            out += static_cast<char>(240);
        else if (u == 0x0451)
            out += static_cast<char>(241);
    }
    return out;
}

}  // namespace

QByteArray WinSampleText() {
    QByteArray text = Cp1251(
        "Съешь же ещё этих мягких французских булок, да выпей чаю. "
        "ЁЖИК в тумане! The quick brown fox jumps over 13 lazy dogs; "
        "price: $100 (20%) [ok] {x} ~ ^ ` | \\ _ @ #\r\n");
    text += '\x7f';
    return text.repeated(7);
}

QByteArray DosSampleText() {
    return Cp866("Привет, мир! Это текст в кодировке Dos: ёжик, ЁЛКА, щука. Hello 42.\r\n")
        .repeated(5);
}

}  // namespace tallix::testing
