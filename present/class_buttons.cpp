/*
 * Builds a pair of exclusive radio buttons for choosing a letter class, reports a switch through
 * one callback, and lets code set the choice silently.
 */
#include "present/class_buttons.h"

#include <QButtonGroup>
#include <QSignalBlocker>
#include <utility>

namespace tallix {

void ClassButtons::Check(CharClass c) const {
    QRadioButton* button = c == CharClass::Rus ? russian : english;
    // The other button still emits toggled(false), but the handlers below ignore that, so `chosen`
    // is not called.
    const QSignalBlocker quiet(button);
    button->setChecked(true);
}

ClassButtons MakeClassButtons(QWidget* parent, const QString& russianText,
                              const QString& englishText, const QString& prefix,
                              std::function<void(CharClass)> chosen) {
    ClassButtons b{new QRadioButton(russianText, parent), new QRadioButton(englishText, parent)};
    b.russian->setObjectName(prefix + QStringLiteral("Russian"));
    b.english->setObjectName(prefix + QStringLiteral("English"));
    auto* group = new QButtonGroup(parent);
    group->addButton(b.russian);
    group->addButton(b.english);
    // Checked before the connections are made, so building the pair calls nothing.
    b.russian->setChecked(true);
    QObject::connect(b.russian, &QRadioButton::toggled, parent, [chosen](bool on) {
        // One switch toggles both buttons; only the newly checked one reports.
        if (on) chosen(CharClass::Rus);
    });
    QObject::connect(b.english, &QRadioButton::toggled, parent,
                     [chosen = std::move(chosen)](bool on) {
                         if (on) chosen(CharClass::Eng);
                     });
    return b;
}

}  // namespace tallix
