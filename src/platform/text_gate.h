#pragma once
// The one gate every text box takes arriving text through, whatever its kind (one-line,
// masked date, several-line) and however the text arrives (keys, an input method's pre-edit
// and commit, Ctrl+V, the context menu's paste, a middle click, a drop from the same box,
// another box or another program). It decides before any text changes:
// - the box's kind reads the text (value_readers.h): a line's first line without control
//   characters, a number's or a code's value without direction marks and blanks, a whole date
//   in the mask's shape; digits become ASCII where the box keeps digits;
// - the limit decides what is taken: a several-line box takes the longest start that fits,
//   cut between characters as read; a one-line box takes a text whole or not at all (a name
//   or number cut short would be a wrong one); a mask takes only digits;
// - a drop the box does not take whole is a copy, decided while the drag moves over the box,
//   so that its source, in this program or another, keeps its text.
// Text already in the box is never cut; undo and redo give back exactly what was there.

#include <QString>
#include <Qt>

#include "platform/value_readers.h"

namespace platform {

struct TextGate {
    enum class Kind { OneLine, Masked, SeveralLine };
    Kind kind = Kind::OneLine;
    int limit = 0;        // 0: none; lengths in UTF-16 units, as Qt counts them
    bool digits = false;  // Persian and Arabic-Indic digits kept as ASCII digits
    QString mask;         // a masked box's mask, "#" a digit place ("##/##/##")
    ValueKind value = ValueKind::Line;  // what a one-line box holds

    // What the box's kind reads of `arriving`, before its limit: empty when it takes nothing.
    QString clean(const QString &arriving) const;
    // What it reads of one typed character (a key, an input method's commit of one): digits
    // as ASCII where the box keeps digits, U+066B as "." in a number or amount (a thousands
    // separator stays: the box's whole text is read by its kind's reader); nothing of a control
    // character, nor of a direction mark or other invisible character where the box keeps
    // digits, nor of a direction mark typed `atStart` of a one-line box (it would begin the
    // value).
    QString typed(const QString &text, bool atStart = false) const;

    // What the box takes of `arriving` in place of `freed` of the `length` characters it
    // holds (a text longer than the limit, stored so, may get shorter, never longer).
    QString take(const QString &arriving, int length, int freed) const;

    // A date or time mask's whole value that `arriving` is, the box's text in its place, or
    // empty (readers::date, readers::time). Qt's mask would take such a text a place at a time
    // from the caret, a wrong value ("14/05/09", "9_:30"); a whole date or time that fits none
    // of these ways is taken by none.
    QString wholeValue(const QString &arriving) const;

    // The action a drop of `arriving` gets while the drag moves over the box: `proposed` when
    // the box takes it whole, a copy when it takes only part of it (Qt::IgnoreAction when the
    // source offers no copy), Qt::IgnoreAction when it takes nothing. A masked box takes every
    // drop as a copy: what it keeps of a text is decided by its mask, a place at a time.
    Qt::DropAction dropAction(const QString &arriving, int length, int freed, Qt::DropAction proposed,
                              Qt::DropActions possible) const;
};

} // namespace platform
