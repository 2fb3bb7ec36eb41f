/*
 * Paints a grey line with a white one under it along the widget's top edge, at its current width.
 */
#include "present/client_area.h"

#include <QPainter>

namespace tallix {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {}

void ClientArea::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    const int w = width();
    p.setPen(QColor(128, 128, 128));
    p.drawLine(0, 0, w, 0);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, 1, w, 1);
}

}  // namespace tallix
