/*
 * Draws the program's emblem into a pixmap, and turns any widget into a click target by installing
 * an event filter that runs a handler on a left-button release. The filter is parented to the
 * widget, so it is destroyed with the widget.
 */
#include "shell_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace ShellWidgets {

namespace {
class ClickFilter : public QObject {
public:
    ClickFilter(QWidget* widget, std::function<void()> handler)
        : QObject(widget), m_handler(std::move(handler))
    {
    }

    // A release counts only when the left button is let go inside the widget's rect while the
    // widget is enabled, so pressing and then dragging off cancels the click. A counted release is
    // consumed and never reaches the widget; every other event passes through.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            if (mouse->button() == Qt::LeftButton && w->rect().contains(mouse->position().toPoint())
                && w->isEnabled()) {
                m_handler();
                return true;
            }
        }
        return false;
    }

private:
    std::function<void()> m_handler;
};
}  // namespace

QPixmap logo(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every size scales with side: for side 100 the margin is 6, the disc is 88 across, and the
    // cross arms are 15 wide and 48 long.
    const qreal m = side * 0.06;
    const QRectF disc(m, m, side - 2 * m, side - 2 * m);
    QRadialGradient g(disc.center(), disc.width() / 2);
    g.setColorAt(0, QColor(90, 160, 210));
    g.setColorAt(1, QColor(20, 70, 120));
    p.setPen(QPen(QColor(230, 240, 250), side * 0.04));
    p.setBrush(g);
    p.drawEllipse(disc);
    // A white cross inside a ring: care and movement.
    const qreal arm = side * 0.15;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawRoundedRect(QRectF(side / 2.0 - arm / 2, side * 0.26, arm, side * 0.48), arm * 0.2, arm * 0.2);
    p.drawRoundedRect(QRectF(side * 0.26, side / 2.0 - arm / 2, side * 0.48, arm), arm * 0.2, arm * 0.2);
    p.setPen(QPen(QColor(250, 200, 60), side * 0.045, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so the arc starts at 30 degrees and sweeps 300,
    // leaving a 60-degree gap.
    p.drawArc(QRectF(side * 0.17, side * 0.17, side * 0.66, side * 0.66), 30 * 16, 300 * 16);
    return pm;
}

void onClick(QWidget* widget, std::function<void()> handler)
{
    widget->installEventFilter(new ClickFilter(widget, std::move(handler)));
    widget->setCursor(Qt::PointingHandCursor);
}

}  // namespace ShellWidgets
