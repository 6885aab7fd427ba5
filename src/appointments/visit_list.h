#pragma once
// The visit list's rules without widgets: its grid of 49 visit rows under a header row, the
// current row, the store into a row and the offer of the next one, the picked row, and the
// words of its patient frame. The window copies the cells into its grid and the offers into
// its edit row.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "refdata/registry_rules.h"

namespace visitlist {

constexpr int Rows = 50;  // header row 0 and visit rows 1 to 49
constexpr int Cols = 7;
constexpr int LastRow = 49;
// A store is refused once the current row number reaches this (rows 48 and 49 are reached
// only by the search for a free row or by a pick).
constexpr int StoreLimit = 48;

enum Column { DoneCol = 0, NumberCol = 1, DateCol = 2, TimeCol = 3, NoteCol = 4, AmountCol = 5, PatientCol = 6 };

QStringList headers();      // "Ok", "رديف", ..., "هيچ"
QVector<int> widths();      // twips
QString emptyDate();        // "__/__/__", a date box with nothing typed
QString doneMark(bool done);  // "Ok" or "-"

// Refusals of a store.
QString noPatientMessage();  // the patient shown is not a stored one
QString tooManyMessage();    // no row is left for the visit

// The booklet kinds this window lists: the first seven kinds and "ساير" (no "وظيفه"), and
// what it shows for a stored code: 1 to 7 their words, an empty field nothing, any other
// code (8 included) "ساير".
QStringList bookletKindWords();
QString bookletKindDisplay(const QVariant& code);

QString dateMask();      // "##/##/##": the visit and birth dates
QString timeMask();      // "##:##"
QString validityMask();  // "1###/##/##"
// The booklet's valid-until date as the frame shows it: as the registry shows it, whole
// without the mask when it would not fit the mask's leading "1", and a stored blank of
// prompt characters as an empty box.
registry::DateShown validityShown(const QVariant& stored);

// The edit row above the grid as it reads.
struct EditRow {
    bool done = false;  // Check2
    QString number;     // Text9
    QString date;       // Text32, "__/__/__" when nothing was typed
    QString time;       // Text33
    QString note;       // Text11
    QString amount;     // Text10
};

// What the edit row shows after a pick: the row's number, the date (empty: the box is
// emptied), and the time when it changes.
struct Offer {
    int row = 0;
    QString date;
    std::optional<QString> time;
    bool operator==(const Offer&) const = default;
};

// One appended nobat_temp row.
struct StoredVisit {
    qint64 scode = 0;
    qint64 jradif = 0;
    QString jdate, jsaat, jcommant;
    double jmablagh = 0;
};

class VisitRows {
public:
    VisitRows();

    QString cell(int row, int col) const;
    int current() const { return m_current; }

    enum class Outcome { Stored, NoPatient, TooMany };
    struct StoreResult {
        Outcome outcome = Outcome::Stored;
        int row = 0;   // the row written
        Offer offer;   // the row offered next (the row written again when it was the last)
    };
    // The store of the edit row for the patient whose key the window shows. `save` appends
    // the written row; when it throws, the row gets back what it held and the throw goes on.
    StoreResult store(const EditRow& boxes, const QString& patientKey, const std::function<void(int row)>& save);

    // A pick of a grid row (a double-click); nothing for the header row or a row outside.
    // `boxes` is the edit row as it reads before the pick.
    std::optional<Offer> pick(int row, const EditRow& boxes);

    // The nobat_temp row of a grid row; nothing when both its date and number are blank.
    std::optional<StoredVisit> visit(int row) const;

private:
    QString& at(int row, int col) { return m_cells[row * Cols + col]; }
    bool isFree(int row) const;

    QVector<QString> m_cells;
    int m_current = 1;
};

}  // namespace visitlist
