#include "present/layout_fonts.h"

#include <QStringList>

namespace tallix {

namespace {

struct Substitute {
    const char* family;
    const char* faces[2];
};

// The system this layout was drawn for knew the "CYR" name as the Cyrillic face of the font.
constexpr Substitute kSubstitutes[] = {
    {"Times New Roman CYR", {"Times New Roman", "Liberation Serif"}},
    {"Times New Roman", {"Liberation Serif", nullptr}},
    {"Arial", {"Liberation Sans", nullptr}},
    {"Comic Sans MS", {"Liberation Sans", nullptr}},
};

}  // namespace

void RegisterLayoutFontSubstitutes() {
    for (const Substitute& s : kSubstitutes) {
        QStringList faces;
        for (const char* face : s.faces) {
            if (face != nullptr) faces << QString::fromLatin1(face);
        }
        // insertSubstitutions appends: drop what an earlier call left so the order stays ours.
        QFont::removeSubstitutions(QString::fromLatin1(s.family));
        QFont::insertSubstitutions(QString::fromLatin1(s.family), faces);
    }
}

QFont LayoutFont(const char* family, double points) {
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    return f;
}

}  // namespace tallix
