/*
 * Gives classes their names and slots their labels, by way of code page 1251.
 */
#include "core/char_class.h"

#include "core/utf8.h"

namespace tallix {

std::string LabelUtf8(CharClass c, int slot) {
    std::string s;
    // Rus slot 33: code 168, U+0401, bytes D0 81.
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
