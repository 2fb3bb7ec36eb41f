/*
 * Shows the pairs of a run as a heat map and its triples as a list, for one letter class at a
 * time, and renders the map to image bytes. SetRun keeps a copy of the tally and ShowClass changes
 * the class; both end in Redraw, which rebuilds the map, the list, the note and the state of the
 * menu item from the stored fields. Switching class therefore needs no new run.
 */
#include "present/ngram_page.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSvgGenerator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "present/locale_number_format.h"
#include "present/main_menus.h"
#include "present/pair_map.h"
#include "present/window_text.h"
#include "results/ngram_output.h"

namespace tallix {

NgramPage::NgramPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("NgramPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    auto* switches = new QHBoxLayout;
    classes_ = MakeClassButtons(this, tr("Русские буквы"), tr("Английские буквы"),
                                QStringLiteral("Ngram"), [this](CharClass c) { ShowClass(c); });
    switches->addWidget(classes_.russian);
    switches->addWidget(classes_.english);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("NgramNote"));
    QFont small = font();
    small.setPointSizeF(8);
    note_->setFont(small);
    switches->addWidget(note_, 1);
    layout->addLayout(switches);

    auto* body = new QHBoxLayout;
    map_ = new PairMap(this);
    map_->setContextMenuPolicy(Qt::CustomContextMenu);
    body->addWidget(map_, 3);
    triples_ = new QTreeWidget(this);
    triples_->setObjectName(QStringLiteral("NgramTriples"));
    triples_->setRootIsDecorated(false);
    triples_->setFont(small);
    triples_->setHeaderLabels({tr("Тройка"), tr("Число"), tr("Доля, %")});
    triples_->header()->setStretchLastSection(false);
    triples_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    body->addWidget(triples_, 2);
    layout->addLayout(body, 1);

    menu_ = new QMenu(this);
    QAction* save = menu_->addAction(WindowText(kSaveMapItem));
    connect(save, &QAction::triggered, this, &NgramPage::SaveRequested);
    connect(map_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(map_->mapToGlobal(at)); });
    // Redraw touches the note, map, list and menu, so it has to come after all of them have been
    // created.
    Redraw();
}

void NgramPage::SetRun(const NgramTally& ngrams) {
    hasRun_ = true;
    // Redraw needs triples together with their pairs, so a tally of any other kind is treated as
    // not counted and replaced by an empty one, which also drops the counts of the run before.
    counted_ = ngrams.mode.on() && ngrams.mode.n == 3 && ngrams.mode.withPairs;
    ngrams_ = counted_ ? ngrams : NgramTally{};
    Redraw();
}

void NgramPage::ShowClass(CharClass c) {
    // Signs have no view here, so the request leaves the shown class and the buttons as they are.
    if (c == CharClass::Sign) return;
    shown_ = c;
    classes_.Check(c);
    Redraw();
}

QString NgramPage::Note() const { return note_->text(); }

void NgramPage::Redraw() {
    triples_->clear();
    // The save item is the menu's sole action, which is why front() finds it.
    menu_->actions().front()->setEnabled(counted_);
    if (!counted_) {
        map_->Clear();
        note_->setText(
            hasRun_ ? tr("Сочетания не считались: отметьте «%1» в меню «Опции» и запустите подсчёт")
                          .arg(WindowText(kCountNgramsItem))
                    : QString());
        return;
    }
    const int n = SlotCount(shown_);
    std::vector<NgramCount> pairs;
    pairs.reserve(static_cast<std::size_t>(n * n));
    for (int first = 1; first <= n; ++first) {
        for (int second = 1; second <= n; ++second) {
            const int letters[2] = {first, second};
            // Pairs lie in the same array as the triples, from PairsOffset() on. The loops append
            // them row by row as PairMap expects: for Russian, first 2 and second 3 land at (2 -
            // 1) * 33 + 3 - 1 = 35.
            pairs.push_back(ngrams_.counts[PairsOffset() + NgramIndexOf(2, shown_, letters)]);
        }
    }
    map_->SetPairs(shown_, std::move(pairs));
    int shown = 0;
    for (const NgramRow& row : NgramRows(ngrams_, LocaleNumberFormat())) {
        if (row.cls != shown_) continue;
        // Rows of the other class are skipped before the counter moves, so the limit applies to
        // the shown class alone. The row that finds 200 already listed ends the loop; afterwards
        // shown matters only as zero or not.
        if (shown++ == kTriplesShown) break;
        auto* item = new QTreeWidgetItem(triples_);
        item->setText(0, QString::fromStdString(row.ngram));
        item->setText(1, QString::fromStdString(CountText(row.count)));
        item->setText(2, QString::fromStdString(row.share));
        item->setTextAlignment(1, Qt::AlignRight);
        item->setTextAlignment(2, Qt::AlignRight);
    }
    note_->setText(shown == 0 ? tr("Сочетаний этих букв нет")
                              : tr("Строка: первая буква, столбец: вторая"));
}

QByteArray NgramPage::Image(ImageFormat format) const {
    // A map without an area yet is drawn at 420 x 420, the size its sizeHint gives.
    const QSize size = map_->size().isEmpty() ? QSize(420, 420) : map_->size();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == ImageFormat::Png) {
        QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
        // The painter keeps working in the map's own coordinates while the image holds twice the
        // pixels each way: 420 x 420 becomes 840 x 840.
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        QPainter painter(&image);
        map_->render(&painter);
        painter.end();
        image.save(&buffer, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setResolution(96);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(tr("Сочетания"));
        QPainter painter(&svg);
        map_->render(&painter);
        // The generator writes its document to the buffer when painting ends, so this must precede
        // the return of the bytes.
        painter.end();
    }
    return bytes;
}

}  // namespace tallix
