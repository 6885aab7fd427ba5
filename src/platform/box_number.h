#pragma once
// The number a box holds, asked of the box: its text, however it came (typed, pasted, dropped,
// written by the program), read by the reader of the kind the box declares. Windows ask here for
// what they compute, store or print from a box, never read a box's text with a number rule of
// their own.

class QWidget;

namespace platform {

// A number box (and a box of no declared kind): readers::boxNumber of its text; a code box:
// the number its code's digits make. A line edit's text, an editable combo's, a several-line
// box's; 0 for no box.
double numberInBox(const QWidget *box);

} // namespace platform
