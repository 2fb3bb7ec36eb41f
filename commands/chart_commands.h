#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <functional>

namespace tallix {

class MainWindow;

/// The file name filters of the chart's save dialog, PNG first.
inline constexpr const char* kChartPngFilter = QT_TRANSLATE_NOOP("tallix", "Рисунок PNG (*.png)");
inline constexpr const char* kChartSvgFilter = QT_TRANSLATE_NOOP("tallix", "Рисунок SVG (*.svg)");

/// The commands of the picture pages: "Сохранить диаграмму..." from the chart's context menu and
/// "Сохранить карту..." from that of the map of letter pairs.
class ChartCommands final : public QObject {
    Q_OBJECT
  public:
    /// Asks for the file to save to, modal to `owner`, offering the two filters; sets
    /// `*chosenFilter` to the filter in force. Empty text means cancelled.
    using AskPath = std::function<QString(QWidget* owner, QString* chosenFilter)>;
    /// Asks, modal to `owner`, whether the existing file `path` is to be replaced.
    using AskReplace = std::function<bool(QWidget* owner, const QString& path)>;

    /// Connects to the window's chart page and pairs page; `ask` unset means QFileDialog,
    /// `replace` unset a question box.
    ChartCommands(MainWindow& window, AskPath ask = {}, AskReplace replace = {});

    /// Asks for a name and writes the chart there, replacing the file whole: SVG for a name
    /// ending in .svg, PNG for one ending in .png; another name gets the ending of the chosen
    /// filter, and when a file of that name exists (the dialog asked about another name) the
    /// user is asked whether to replace it. A failure is told in a message box with the
    /// system's reason, and leaves an existing file as it was.
    void SaveChart();
    /// The same for the map of letter pairs.
    void SaveNgramMap();

  private:
    // The picture, as PNG or as SVG.
    using Image = std::function<QByteArray(bool svg)>;
    void SaveImage(const Image& image, const char* title, const char* failure);

    MainWindow& window_;
    AskPath ask_;
    const char* title_ = nullptr;  // the chooser's title, of the picture being saved
    AskReplace replace_;
};

}  // namespace tallix
