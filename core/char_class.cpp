#include "core/char_class.h"

namespace tallix {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string LabelUtf8(CharClass c, int slot) {
    std::string s;
    AppendUtf8(s, Cp1251ToUnicode(LabelCode(c, slot)));
    return s;
}

const char* ClassName(CharClass c) {
    switch (c) {
        case CharClass::Rus:
            return "rus";
        case CharClass::Eng:
            return "eng";
        case CharClass::Sign:
            return "sign";
    }
    return "";
}

}  // namespace tallix
