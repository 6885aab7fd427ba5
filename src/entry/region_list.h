#pragma once
// The body regions of a prescription in an entry window (full, compact, reception): the
// picker of region names, the code of the region in hand, the hidden list of codes, the list
// of names the user sees, and the region count. A code and its name are one pair: they are
// added, selected and removed together, and the one selection follows the name list whether
// the user clicks a name or moves to it with the keys.

#include <QObject>
#include <QStringList>
#include <memory>

#include "common/database.h"

class QLineEdit;
class QListWidget;
namespace platform {
class XPCombo;
}

namespace entry {

struct RegionControls {
    platform::XPCombo* picker = nullptr;  // XPCombo7: region names
    QLineEdit* code = nullptr;            // Text24: code of the region in hand
    QListWidget* codes = nullptr;         // List1: codes of the listed regions (hidden)
    QListWidget* names = nullptr;         // List2: their names
    QLineEdit* count = nullptr;           // Text25: the region count
};

class RegionList : public QObject {
public:
    // `regions` is the window's recordset over aza (oz), read when it is needed.
    RegionList(QObject* parent, const RegionControls& controls, std::unique_ptr<clinic::Recordset>* regions);

    // Every change of the picker's text, typed or picked: the code box takes the code of the
    // first region of that name (folded, trimmed), or is emptied when no region has it, so
    // that a name no region has adds nothing.
    void lookUpPicked();

    // A change of the code box (the full window's): the picker shows the name of the region of
    // that code, or is emptied. Not while the picker's own lookup writes the code, so a name
    // being typed keeps every letter.
    void codeChanged();

    // Adds the region in hand when its code is above 0 and fewer than `limit` are listed; the
    // count goes up by one. False when nothing was added (nothing is said).
    bool add(double limit);

    // Removes the selected region, its code and its name together; the count goes down by one
    // (not below 0) and nothing stays selected. False when no region was selected.
    bool removeSelected();

    // The name selected (click or keys): the code list selects the same row and the code box
    // takes its code; the region found by that name shows in the picker with its code; a name
    // no region has any more empties the picker and leaves code "0".
    void selectNamed();

    // A click on the code list (or the save reading it): the code box takes the current code.
    void codeClicked();

    // The row selected in the name list, -1 for none.
    int selectedRow() const;
    QStringList codeItems() const;
    const RegionControls& controls() const { return m_c; }

private:
    void selectCodeRow(int row);

    RegionControls m_c;
    std::unique_ptr<clinic::Recordset>* m_regions;
    bool m_selecting = false;
    bool m_lookingUp = false;
};

// The region list of an entry window: its controls carry the same names in every window.
template <class W> RegionList* regionListOf(W* w)
{
    return new RegionList(w, {w->XPCombo7, w->Text24, w->List1, w->List2, w->Text25}, &w->oz);
}

}  // namespace entry
