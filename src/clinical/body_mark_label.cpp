/*
 * A clickable QLabel whose background follows two stored properties, BackStyle and BackColor; each
 * setter re-runs restyle.
 */
#include "body_mark_label.h"

#include <QMouseEvent>

namespace clinical {

BodyMarkLabel::BodyMarkLabel(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    restyle();
}

void BodyMarkLabel::setBackStyle(int style)
{
    m_backStyle = style;
    restyle();
}

void BodyMarkLabel::setBackColor(int colour)
{
    m_backColor = colour;
    restyle();
}

void BodyMarkLabel::restyle()
{
    // The stored colour is 0xBBGGRR.
    const QColor c(m_backColor & 0xFF, (m_backColor >> 8) & 0xFF, (m_backColor >> 16) & 0xFF);
    // The background is filled only when the style is opaque, so a transparent mark shows the
    // drawing beneath. A colour of 255 unpacks to pure red.
    setAutoFillBackground(m_backStyle == 1);
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void BodyMarkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // clicked fires only on a left-button release inside the label, so dragging off the mark
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

}  // namespace clinical
