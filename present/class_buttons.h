#pragma once

#include <QRadioButton>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/char_class.h"

namespace tallix {

/// The switch between the Russian and the English letters of the pages that show one class at a
/// time (the chart, the letter pairs): two radio buttons in a group of their own.
struct ClassButtons {
    QRadioButton* russian = nullptr;
    QRadioButton* english = nullptr;

    /// Checks the button of `c` (Rus or Eng) without telling anyone.
    void Check(CharClass c) const;
};

/// The two buttons under `parent`, with the page's texts for them, named `prefix` + "Russian"
/// and `prefix` + "English", the Russian one checked; `chosen` hears the class switched to.
ClassButtons MakeClassButtons(QWidget* parent, const QString& russianText,
                              const QString& englishText, const QString& prefix,
                              std::function<void(CharClass)> chosen);

}  // namespace tallix
