#include "about/LinkButton.h"

#include <QApplication>
#include <QPainter>

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    // The hand covers the whole button, whatever size the layout gives it.
    setCursor(Qt::PointingHandCursor);
    restyle();
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(text()), metrics.height()};
}

void LinkButton::enterEvent(QEnterEvent*)
{
    m_hovering = true;
    restyle();
}

void LinkButton::leaveEvent(QEvent*)
{
    m_hovering = false;
    restyle();
}

void LinkButton::restyle()
{
    // Only the underline tells the two states apart; the system font stays, and so does the colour.
    QFont font = QApplication::font();
    font.setUnderline(m_hovering);
    setFont(font);
    update();
}

void LinkButton::paintEvent(QPaintEvent*)
{
    // No bezel and no focus ring, focused or not: only the text. The colour is read at every paint, so the
    // link follows a change between light and dark.
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Link));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
