#include "about/CardView.h"

#include <QPainter>
#include <QPainterPath>

CardView::CardView(QWidget* parent) : QWidget(parent) {}

void CardView::paintEvent(QPaintEvent*)
{
    // A one-pixel line centred half a pixel inside the edges lies wholly inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, cornerRadius, cornerRadius);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, palette().color(QPalette::Base));
    painter.strokePath(path, QPen(palette().color(QPalette::Mid), 1));
}
