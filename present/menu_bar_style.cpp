/*
 * Shrinks a menu bar entry that is padded with trailing spaces to the room left beside the other
 * entries, and paints it without the padding. Both overrides detect such an entry by counting the
 * spaces at the end of its caption, and hand everything else to the base style unchanged. Sizing
 * and drawing both measure the caption without its spaces through the base style, so the narrowest
 * size granted still fits what is drawn.
 */
#include "present/menu_bar_style.h"

#include <QAction>
#include <QMenuBar>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace tallix {

namespace {

// Stops at the first other character from the end, so "Help   " gives 3; the bound on n ends the
// loop for empty text or text of spaces alone.
qsizetype TrailingSpaces(const QString& text) {
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == QLatin1Char(' ')) ++n;
    return n;
}

}  // namespace

MenuBarStyle::MenuBarStyle() : QProxyStyle() {}

QSize MenuBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const {
    const QSize natural = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* bar = qobject_cast<const QMenuBar*>(widget);
    if (type != CT_MenuBarItem || item == nullptr || bar == nullptr) return natural;
    const qsizetype spaces = TrailingSpaces(item->text);
    if (spaces == 0) return natural;

    // What the other entries take, measured as the bar measures them.
    const QFontMetrics fm = bar->fontMetrics();
    const int spacing = pixelMetric(PM_MenuBarItemSpacing, nullptr, bar);
    int used = 2 * (pixelMetric(PM_MenuBarHMargin, nullptr, bar) +
                    pixelMetric(PM_MenuBarPanelWidth, nullptr, bar));
    for (QAction* a : bar->actions()) {
        // The style option carries no action, so the entry being sized is recognised by its
        // caption and kept out of the sum.
        if (!a->isVisible() || a->text() == item->text) continue;
        QStyleOptionMenuItem other = *item;
        other.text = a->text();
        used += QProxyStyle::sizeFromContents(CT_MenuBarItem, &other,
                                              fm.size(Qt::TextShowMnemonic, a->text()), bar)
                    .width() +
                spacing;
    }
    QStyleOptionMenuItem bare = *item;
    bare.text = item->text.left(item->text.size() - spaces);
    // The width of the bare caption is the floor: on a crowded bar the padding goes but the text
    // keeps its place.
    const int minimum =
        QProxyStyle::sizeFromContents(type, &bare, fm.size(Qt::TextShowMnemonic, bare.text), bar)
            .width();
    const int room = bar->width() - used - spacing - 2;
    // With a bar of 400, 250 used, no spacing, a minimum of 50 and a natural width of 300, room is
    // 148 and is taken; a room of 20 would give 50. std::clamp needs minimum not to exceed the
    // natural width.
    return QSize(std::clamp(room, minimum, natural.width()), natural.height());
}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const qsizetype spaces = item ? TrailingSpaces(item->text) : 0;
    if (element != CE_MenuBarItem || spaces == 0 || widget == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionMenuItem bare = *item;
    bare.text = item->text.left(item->text.size() - spaces);
    const int width = QProxyStyle::sizeFromContents(
                          CT_MenuBarItem, &bare,
                          widget->fontMetrics().size(Qt::TextShowMnemonic, bare.text), widget)
                          .width();
    // setWidth moves only the right edge, so the caption stays at the left and what the base style
    // paints for the item ends with the text.
    bare.rect.setWidth(std::min(bare.rect.width(), width));
    QProxyStyle::drawControl(element, &bare, painter, widget);
}

}  // namespace tallix
