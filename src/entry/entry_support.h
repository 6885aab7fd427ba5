#pragma once
// Small helpers the prescription window's files share: masked date boxes, box writes that
// run a change step only on a real change, error reporting of a handler, the scratch tables.

#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "common/database.h"
#include "prescription_checks.h"
#include "prescription_rules.h"

class QLabel;
class QPushButton;
class QLineEdit;
class QWidget;
namespace platform {
class MaskEdBox;
class XPCombo;
}

namespace entry {

QString dateMask();      // "##/##/##"
QString validityMask();  // "####/##/##"

// Empties a masked box: mask off, text emptied, mask back on (it then reads as the bare mask).
void clearDate(platform::MaskEdBox* box, const QString& mask);
// Shows a stored date: in the mask when it fits, whole and unmasked when it does not.
void showDate(platform::MaskEdBox* box, const prescription::DateShown& shown, const QString& mask);

// Writes a box only when its text really changes, so its change step runs only then.
void setBoxText(QLineEdit* box, const QString& text);
// The same for a combo: writing the text it already shows is no change and is left alone.
void setComboText(platform::XPCombo* combo, const QString& text);

// Reads a window's controls by object name for the required-field checks: a masked box as
// it reads (prompt characters included), a combo's text, a line edit's text, a list's items,
// a label's caption. A name the window lacks is an error. `namesInsurer` is the lookup the
// window's save stores the insurer's code by.
prescription::FieldReader widgetReader(QWidget* window,
                                       std::function<bool(const QString& title)> namesInsurer = {});

// Scratch lists 1..`lists` become copies of the prescription's stored lists (the rest are left
// alone).
void copyStoredLists(clinic::Connection& c, qint64 prescription, int lists);

// Scratch list `target` becomes a copy of scratch list `source` (0: emptied), all or nothing.
void copyScratchList(clinic::Connection& c, int target, int source);

// The largest number a patient's file number starts with (blanks skipped; Null or a text
// without a number counts 0), read from the file-number index; nullopt when there is no
// patient. The entry windows' next file number is built on it.
std::optional<double> largestFileNumber(clinic::Connection& c);

// The physician whose council number, read as a number, is `council` read as a number: the
// set lands on the first such row through the council-number index. False when there is none.
bool findPhysicianByNumber(clinic::Recordset& doctors, const QVariant& council);

// Adds the field of every row of the set, in its order, to the combo.
void fillCombo(platform::XPCombo* combo, clinic::Recordset& rs, const QString& field);

// F1, F2 and F5 of an entry window: runs New, Save or Delete; false for any other key.
bool functionKey(int qtKey, const std::function<void()>& newRecord, const std::function<void()>& save,
                 const std::function<void()>& remove);

// The scratch lists of a window's connection: emptied, and opened whole as its recordsets.
void emptyScratchLists(clinic::Connection& c);
void openScratchLists(clinic::Connection& c, const std::array<std::unique_ptr<clinic::Recordset>*, 4>& lists);

// One browse step of a window whose set was just reopened: positions the set from the key on
// show, sets the four buttons (first, previous, next, last) and shows the row, in the order
// the step asks for. Nothing happens on an empty set.
void browseStep(clinic::Recordset& rs, prescription::Step how, const QString& keyOnShow,
                const std::array<QPushButton*, 4>& buttons, const std::function<void()>& show);

// A save's required-field check: true when the save stops, because a field failed (the
// validation-error window lists it) or the check could not read the database (the save's
// failure message says why).
bool saveStops(const std::function<bool()>& check, const char* procedure);

// A save's writes in one transaction. On a failure nothing is written: the key labels get
// their captions back, the recordsets are read again and the save's failure message shows.
// True when the writes were committed.
bool saveInOneTransaction(clinic::Connection& c, std::initializer_list<QLabel*> keys,
                          std::initializer_list<clinic::Recordset*> reread, const std::function<void()>& writes,
                          const char* procedure);

// Delete of a prescription in one transaction: a stored one with its four lists, and its
// scratch rows; for one never saved only the scratch rows (its predicted key may by now be
// another window's prescription). Throws, leaving everything as it was, on a failure.
void deletePrescription(clinic::Connection& c, const QString& keyText, bool stored);

// The diagnosis title New puts in the diagnosis box.
QString otherDiagnosesTitle();  // "ساير بيماريها"

// temp_list_of_khadamat .. temp_list_of_khadamat4 and list_of_khadamat .. list_of_khadamat4.
QStringList scratchTables();
QStringList storedLists();

// Stored list n (1 to 4) of the prescription `key` emptied, then refilled from scratch list n
// in its order when `fromScratch`; run inside the caller's transaction.
void replaceStoredList(clinic::Connection& c, int n, const QVariant& key, bool fromScratch);

// The saved notice's colour: a colour value 0xBBGGRR as the label's text colour; parts above
// 0xFF stay at 0xFF, so the text fades towards white.
void paintNotice(QLabel* label, qint64 colourValue);

// Runs a handler; a failure shows `message` in an OK box and ends the handler there.
template <class Step>
void guarded(const QString& message, Step&& step);
// Runs a handler; a failure ends it without a word.
template <class Step>
void silent(Step&& step)
{
    try {
        step();
    } catch (const std::exception&) {
    }
}

void report(const QString& message);

template <class Step>
void guarded(const QString& message, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        clinic::reportFailure(e, "entry", message, false);
    }
}

}  // namespace entry
