#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace tallix {

class MainWindow;

/// The file name filters of the chart's save dialog, PNG first.
inline constexpr const char* kChartPngFilter = "Рисунок PNG (*.png)";
inline constexpr const char* kChartSvgFilter = "Рисунок SVG (*.svg)";

/// The commands of the chart page: "Сохранить диаграмму..." from its context menu.
class ChartCommands final : public QObject {
    Q_OBJECT
  public:
    /// Asks for the file to save to, modal to `owner`, offering the two filters; sets
    /// `*chosenFilter` to the filter in force. Empty text means cancelled.
    using AskPath = std::function<QString(QWidget* owner, QString* chosenFilter)>;

    /// Connects to the window's chart page; `ask` unset means QFileDialog.
    ChartCommands(MainWindow& window, AskPath ask = {});

    /// Asks for a name and writes the chart there, replacing the file whole: SVG for a name
    /// ending in .svg, PNG for one ending in .png; another name gets the ending of the chosen
    /// filter. A failure is told in a message box with the system's reason, and leaves an
    /// existing file as it was.
    void SaveChart();

  private:
    MainWindow& window_;
    AskPath ask_;
};

}  // namespace tallix
