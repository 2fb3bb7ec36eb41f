#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "core/char_class.h"
#include "core/letter_fit.h"
#include "core/stats_state.h"
#include "present/class_buttons.h"
#include "results/letter_bars.h"

class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QMenu;
class QRadioButton;
class QValueAxis;

namespace tallix {

/// The page "Диаграмма": a bar chart of the letter shares of the last run, each letter's bar
/// beside the bar of a norm, for the Russian or the English letters, in the alphabet's order or
/// by share; under it the measures of fit in one line. Empty until the first SetRun.
class ChartPage final : public QWidget {
    Q_OBJECT
  public:
    enum class ImageFormat { Png, Svg };

    explicit ChartPage(QWidget* parent = nullptr);
    ~ChartPage() override;

    /// The norm of a letter class (shares in percent by slot, slot s at s - 1), or none with the
    /// reason, which the line under the chart then shows. Redraws.
    void SetNorm(CharClass c, std::optional<std::vector<double>> shares, QString problem = {});
    /// The letter counts of a run (Rus and Eng, slot s at s - 1); replaces the shown run.
    /// `source` names the run's file or folder (the title of a saved chart), `readText` says how
    /// its files were read (the line above the measures).
    void SetRun(std::vector<Count> rus, std::vector<Count> eng, QString source = {},
                QString readText = {});
    /// True once a run has been set.
    bool HasRun() const { return hasRun_; }

    CharClass ShownClass() const { return shown_; }
    void ShowClass(CharClass c);  ///< Rus or Eng, as the switch does
    BarOrder Order() const { return order_; }
    void SetOrder(BarOrder order);  ///< as the switch does

    /// The bars as drawn, left to right; empty before the first run.
    const std::vector<LetterBar>& Bars() const { return bars_; }
    /// The hover text of bar `index` (0-based, left to right); empty out of range.
    QString ToolTipOf(int index) const;
    /// The line under the chart.
    QString FitText() const;
    /// The line above it: how the run's files were read.
    QString ReadText() const;
    /// The title a saved chart carries: the run's file or folder, then the measures of fit.
    QString SavedTitle() const;
    /// The bar the mouse is over (0-based, left to right), or -1.
    int HoveredBar() const { return hoveredBar_; }

    QChart* Chart() const { return chart_; }
    QChartView* View() const { return view_; }
    QBarSet* RunSet() const { return runSet_; }
    QBarSet* NormSet() const { return normSet_; }
    QBarCategoryAxis* LetterAxis() const { return letterAxis_; }
    QValueAxis* ShareAxis() const { return shareAxis_; }

    /// The chart's context menu: the one item "Сохранить диаграмму...", enabled after a run.
    QMenu* ContextMenu() const { return menu_; }

    /// The chart as the bytes of a PNG file (twice the chart's pixels) or an SVG file, under the
    /// lines of SavedTitle.
    QByteArray Image(ImageFormat format) const;
    /// The size of the saved chart in pixels (a PNG has twice as many): the chart's, and the
    /// title's lines above it.
    QSize ImageSize() const;

  signals:
    /// "Сохранить диаграмму..." was chosen from the chart's context menu.
    void SaveRequested();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Redraw();
    int TitleHeight() const;
    /// The measures of fit of the shown class as the line under the chart writes them.
    QString FitLineText(const LetterFit& fit) const;
    void ShowContextMenu(const QPoint& at);

    struct Norm {
        std::optional<std::vector<double>> shares;
        QString problem;
    };
    std::array<Norm, 2> norms_{};
    std::vector<Count> rus_, eng_;
    bool hasRun_ = false;
    CharClass shown_ = CharClass::Rus;
    BarOrder order_ = BarOrder::Alphabet;
    std::vector<LetterBar> bars_;
    std::optional<LetterFit> fit_;

    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QBarSeries* series_ = nullptr;
    QBarSet* runSet_ = nullptr;
    QBarSet* normSet_ = nullptr;
    QBarCategoryAxis* letterAxis_ = nullptr;
    QValueAxis* shareAxis_ = nullptr;
    ClassButtons classes_;
    QRadioButton* alphabet_ = nullptr;
    QRadioButton* byShare_ = nullptr;
    QLabel* fitLabel_ = nullptr;
    QLabel* readLabel_ = nullptr;
    QString source_;
    int hoveredBar_ = -1;
    QMenu* menu_ = nullptr;
};

/// The context menu item of the chart.
inline constexpr const char* kSaveChartItem = QT_TRANSLATE_NOOP("tallix", "Сохранить диаграмму...");

}  // namespace tallix
