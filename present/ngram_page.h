#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include "core/char_class.h"
#include "core/ngrams.h"
#include "present/class_buttons.h"

class QLabel;
class QMenu;
class QTreeWidget;

namespace tallix {

class PairMap;

/// The page "Сочетания": the heat map of the letter pairs of the last run (Russian 33 x 33 or
/// English 26 x 26, as the switch says) beside the list of its most frequent triples. Empty
/// until the first SetRun; a run that counted no n-grams leaves a line that says how to have
/// them counted.
class NgramPage final : public QWidget {
    Q_OBJECT
  public:
    enum class ImageFormat { Png, Svg };

    explicit NgramPage(QWidget* parent = nullptr);

    /// The n-grams of a run (triples with their pairs, or none); replaces the shown run.
    void SetRun(const NgramTally& ngrams);
    /// True once a run that counted n-grams has been set.
    bool HasRun() const { return hasRun_; }

    CharClass ShownClass() const { return shown_; }
    void ShowClass(CharClass c);  ///< Rus or Eng, as the switch does

    PairMap* Map() const { return map_; }
    QTreeWidget* Triples() const { return triples_; }
    /// The line over the map: what is shown, or why nothing is.
    QString Note() const;
    /// The map's context menu: the one item "Сохранить карту...", enabled after a run.
    QMenu* ContextMenu() const { return menu_; }
    /// The map and its scale as the bytes of a PNG file (twice the pixels) or an SVG file.
    QByteArray Image(ImageFormat format) const;

    /// How many triples the list shows at most.
    static constexpr int kTriplesShown = 200;

  signals:
    /// "Сохранить карту..." was chosen from the map's context menu.
    void SaveRequested();

  private:
    void Redraw();

    NgramTally ngrams_;
    bool hasRun_ = false;
    bool counted_ = false;  // the last run counted n-grams
    CharClass shown_ = CharClass::Rus;
    ClassButtons classes_;
    QLabel* note_ = nullptr;
    PairMap* map_ = nullptr;
    QTreeWidget* triples_ = nullptr;
    QMenu* menu_ = nullptr;
};

/// The context menu item of the map.
inline constexpr const char* kSaveMapItem = QT_TRANSLATE_NOOP("tallix", "Сохранить карту...");

}  // namespace tallix
