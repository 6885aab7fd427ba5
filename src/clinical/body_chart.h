#pragma once
// The body chart of the clinical file: 54 marks lying on a drawing of a standing figure, the
// front view on the left (marks 0-32) and the back view on the right (marks 33-53). In the
// front view the patient's right side is on the viewer's left; in the back view the left.
// Mark i is stored in the file's field "body" followed by i + 1.

#include <QRect>
#include <QString>

namespace clinical {

constexpr int BodyMarkCount = 54;

struct BodyMark {
    const char* region;  // the region's name, shown as the mark's tool tip and listed when set
    int left, top;       // twips from the top-left corner of the picture
    int width = 255, height = 285;
};

const BodyMark& bodyMark(int index);
QString bodyMarkRegion(int index);
QString bodyMarkField(int index);  // "body1" for mark 0 .. "body54" for mark 53
// The mark's place on the picture in pixels (15 twips a pixel).
QRect bodyMarkRect(int index);

// The drawing, 300 x 457 pixels, shipped beside the program.
QString bodyChartImageFile();

}  // namespace clinical
