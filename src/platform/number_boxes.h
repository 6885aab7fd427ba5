#pragma once
// Before a window stores its number and money boxes: a box whose text is not empty and reads as
// no number by its kind's reader ("۱۵۰ هزار" in an amount, "12,5" in a count) is never stored
// as 0 or another number. The save names the box to the clerk and stops.

#include <QList>
#include <QString>

class QWidget;

namespace platform {

// The property a window may give a box whose label is not beside it in its layout.
inline constexpr char kCaptionProperty[] = "caption";

// The words that name a box to the clerk: its `caption` property; else the label whose buddy
// it is; else the nearest label before it in its layout's row; else its tooltip.
QString boxCaption(const QWidget *box);

// The number and money boxes (and editable combos) of `window` whose text the clerk changed
// (typed, pasted, dropped: QLineEdit::isModified; enabled, not read-only) and which is not empty
// and reads as no number, in the order of the widget tree. A text the program wrote (a stored
// value, a derived figure) is not the clerk's to mend.
QList<QWidget *> boxesWithoutNumber(const QWidget *window);

// True when `box` is no number box or holds a number or nothing; else tells the clerk
// "<caption> بدرستي وارد نشده است" in an OK box, brings the box into view, focuses and selects
// its text, and gives false.
bool numberBoxRead(QWidget *box);

// The same for every box of `window` (boxesWithoutNumber), the first one told: a save calls it
// before it writes anything. First, each combo holding a text the clerk typed and has not settled
// (F2 from the box) settles it as a pick (`settleTypedCombos`), and each code box the clerk typed
// into takes the code reader's reading of its text, as the same text pasted would have.
bool numberBoxesRead(QWidget *window);

} // namespace platform
