#pragma once

#include <array>

#include "core/char_class.h"

namespace tallix {

/// How often each Russian letter occurs in Russian text, in percent of all Russian letters, by
/// Rus slot (index 0 unused; slot 33 is Ё), as the Russian National Corpus gives them.
inline constexpr std::array<double, kRusSlots + 1> kRussianLetterNorm = {
    0.0,
    8.01,   // А
    1.59,   // Б
    4.54,   // В
    1.70,   // Г
    2.98,   // Д
    8.45,   // Е
    0.94,   // Ж
    1.65,   // З
    7.35,   // И
    1.21,   // Й
    3.49,   // К
    4.40,   // Л
    3.21,   // М
    6.70,   // Н
    10.97,  // О
    2.81,   // П
    4.73,   // Р
    5.47,   // С
    6.26,   // Т
    2.62,   // У
    0.26,   // Ф
    0.97,   // Х
    0.48,   // Ц
    1.44,   // Ч
    0.73,   // Ш
    0.36,   // Щ
    0.04,   // Ъ
    1.90,   // Ы
    1.74,   // Ь
    0.32,   // Э
    0.64,   // Ю
    2.01,   // Я
    0.04,   // Ё
};

}  // namespace tallix
