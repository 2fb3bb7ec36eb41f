#pragma once

#include <QCoreApplication>

#include "results/report.h"

namespace tallix {

class Choosers;
class MainWindow;

/// The filter of the save command's chooser.
inline constexpr const char* kReportFileFilter =
    QT_TRANSLATE_NOOP("tallix", " Файл статистики (*.log)|*.log|Все файла (*.*)|*.*|");

/// What the report is written from: the rows of the three totals lists as the window shows
/// them, in their display order, and totalChars.
ReportInput ReportInputFromWindow(const MainWindow& window);

/// "Сохранить": asks the chooser for a file name and writes the report there, replacing the
/// file whole. Before the first run, and when the file cannot be written, a message box says so
/// (with the system's reason) and no file is created or changed.
void SaveStatistics(MainWindow& window, Choosers& choosers);

}  // namespace tallix
