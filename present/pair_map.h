#pragma once

#include <QString>
#include <QWidget>
#include <vector>

#include "core/char_class.h"
#include "core/ngrams.h"

namespace tallix {

/// A heat map of the letter pairs of one class: the first letter by row, the second by column,
/// both in the alphabet's order (Ё after Е), each cell coloured by the pair's share of the
/// class's pairs, from white (none) to dark blue (the most frequent pair), with the scale
/// beside it. Hovering a cell shows the pair, its count and its share. Blank until SetPairs.
class PairMap final : public QWidget {
    Q_OBJECT
  public:
    explicit PairMap(QWidget* parent = nullptr);

    /// The pairs of class c: counts[(first - 1) * SlotCount(c) + second - 1] by slots.
    void SetPairs(CharClass c, std::vector<NgramCount> counts);
    /// Back to blank.
    void Clear();

    bool HasPairs() const { return !counts_.empty(); }
    CharClass Class() const { return cls_; }
    /// Rows and columns: 33 or 26, 0 when blank.
    int Size() const { return HasPairs() ? SlotCount(cls_) : 0; }
    /// The slot (1-based) of the letter of row or column `index` (0-based).
    int SlotAt(int index) const;
    /// The cell under a point: row and column, or -1 and -1 off the grid.
    std::pair<int, int> CellAt(QPoint at) const;
    /// The rectangle of a cell.
    QRect CellRect(int row, int column) const;
    /// What hovering cell (row, column) shows: "СТ: 12, 3,4567 %"; empty off the grid.
    QString ToolTipOf(int row, int column) const;
    /// The share of the most frequent pair, percent: the top of the scale.
    double TopShare() const { return top_; }

    QSize sizeHint() const override { return {420, 420}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    struct Geometry {
        int left, top, cell;
    };
    Geometry Layout() const;
    NgramCount CountAt(int row, int column) const;

    CharClass cls_ = CharClass::Rus;
    std::vector<NgramCount> counts_;
    NgramCount total_ = 0;
    double top_ = 0;
};

}  // namespace tallix
