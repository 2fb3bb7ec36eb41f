#pragma once

#include <QFont>

namespace tallix {

/// Makes the families the window's layout names resolve to the metric-compatible faces that
/// the package depends on (fonts-liberation2): "Times New Roman CYR" and "Times New Roman" to
/// Liberation Serif, Arial to Liberation Sans, and "Comic Sans MS", which has no free
/// metric-compatible face, to Liberation Sans as well. Without these, a name the system does
/// not know falls back to the desktop's default face, whose widths do not fit the layout.
/// Safe to call more than once.
void RegisterLayoutFontSubstitutes();

/// A font of `family` at `points`, as the layout names it.
QFont LayoutFont(const char* family, double points);

}  // namespace tallix
