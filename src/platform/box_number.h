#pragma once
// The number a box holds, asked of the box: its text, however it came (typed, pasted, dropped,
// written by the program), read by the reader of the kind the box declares. Windows ask here for
// what they compute, store or print from a box, never read a box's text with a number rule of
// their own.

#include <optional>

class QWidget;

namespace platform {

// A number box (and a box of no declared kind): readers::boxNumber of its text; a money box:
// the amount reader's (at most the rial after the number); a code box: the number its code's
// digits make. A line edit's text, an editable combo's, a several-line box's; 0 for no box and
// for a text that reads as no number (a save asks holdsNoNumber first: number_boxes.h).
double numberInBox(const QWidget *box);

// The same, none for an empty box and for a text that reads as no number (a statement's figure
// that cannot be stored).
std::optional<double> numberInBoxIfAny(const QWidget *box);

// A number or money box whose text is not empty and reads as no number by its kind's reader.
bool holdsNoNumber(const QWidget *box);

} // namespace platform
