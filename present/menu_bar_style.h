#pragma once

#include <QProxyStyle>

namespace tallix {

/// The menu bar's style: a bar item whose caption ends in spaces (they serve to push the
/// entries after it to the right) is given only the room the bar has left, so that every entry
/// stays on the bar whatever the width of a space in the font at hand.
class MenuBarStyle final : public QProxyStyle {
    Q_OBJECT
  public:
    MenuBarStyle();
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    /// Draws such an item as its caption without the spaces, at the left of its room.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

}  // namespace tallix
