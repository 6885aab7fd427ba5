#pragma once
// The layout every shown window keeps under the program's look (right to left, the Persian
// fonts): every visible control lies inside its window and its parent; no caption, button
// text, header cell or menu-bar title is wider than the room it is given, measured with the
// control's own font; no two visible controls overlap unless one holds the other; a box for
// Persian text shows it from its right edge as painted (a right alignment set in a right-to-left
// window is mirrored to the left); a caption of a button, tab or group with no Persian letter
// is laid out in its control's direction (a tab's: its page's); a path a box or its list shows
// (a folder box, a drive list, a picker's folders), and a path a label shows (a message box's
// text too: a line of it, or within a sentence), reads left to right as written. Boxes set left
// to right, digit and masked boxes are not for Persian text.

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

namespace layout {

// One line per fault, "window.control: what is wrong"; empty when the window keeps its layout.
// The window should be shown (so its layouts and style sheets have run).
QStringList faults(QWidget* window);

// The faults joined for a test's failure text.
QString report(QWidget* window);

// The paths a label's text shows as the check reads them (each as the user reads it, without
// its marks): a line that is a path, a path after words (to its line's end, less the words after
// the last one holding a separator), a value held between left-to-right marks.
QStringList pathsRead(const QString& text);

// A message as the program's boxes lay it out (Messages::layOutNotice), shown: the text its label
// holds, the paths read there, and the faults of the box (a path not read as written among them).
struct MessageRead {
    QString label;
    QStringList paths;
    QStringList faults;
};
MessageRead readMessage(const QString& text, Qt::LayoutDirection reading = Qt::RightToLeft);

}  // namespace layout
