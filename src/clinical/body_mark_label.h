#pragma once
// One mark of the body chart: a small label that is set (opaque red) or clear (transparent
// white), and reports a click.

#include <QLabel>
#include <QRgb>

namespace clinical {

class BodyMarkLabel : public QLabel {
    Q_OBJECT
public:
    explicit BodyMarkLabel(QWidget* parent = nullptr);

    // 0 transparent, 1 opaque; the colour is 0xBBGGRR as the chart stores it (255 red).
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    int BackColor() const { return m_backColor; }
    void setBackColor(int colour);

    bool isSet() const { return m_backStyle == 1 && m_backColor == 255; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void restyle();
    int m_backStyle = 0;
    int m_backColor = 0xFFFFFF;
};

}  // namespace clinical
