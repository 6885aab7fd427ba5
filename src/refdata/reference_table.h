#pragma once
// The rules of the small code-table windows (body regions, diagnoses, specialties and the
// expense vocabularies), kept apart from their widgets:
//  - ReferenceTableDescription: what differs between those windows (table, fields, texts,
//    guard, typing and save rules);
//  - ReferenceModes: the edit mode and the Save button state, moved by the window's events;
//  - ReferenceTable: the table seen through the window's one recordset, with the save and
//    delete decisions.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "common/database.h"
#include "common/text_services.h"

namespace refdata {

// The boxes of the row on show.
enum class Box { None, Key, Code, Title };

// Rows that ship with the database and must not be deleted from the window.
struct StandardRowGuard {
    enum class Reads { Nothing, Key, Code };
    Reads reads = Reads::Nothing;
    qint64 firstFree = 0;  // a value below this is a standard row

    bool active() const { return reads != Reads::Nothing; }
    // The number the box holds (an empty box counts as 0) names a standard row.
    bool refusesBox(const QString& boxText) const;
    // The value stored in the guarded field of the row to delete (Null guards nothing).
    bool refusesStored(const QVariant& stored) const;
};

// What a key typed into the title box does.
enum class TitleTyping {
    None,                // the title box has no typing rule of its own
    FoundShowsElseAdds,  // a known title shows its row; an unknown one means a new row
    FoundShowsElseEdits, // a known title shows its row; an unknown one renames the row on show
    ChangeEntersEdit,    // any change by the user turns browse into edit (list not empty)
    AnyChangeEntersEdit, // any change, typed or written by the window, does the same
};

enum class SaveRule {
    KeyThenCode,  // edit the row of the key box, else ask about a used code, else add
    UniqueTitle,  // a title may be stored once; a used code is taken over by renaming
};

struct ReferenceTexts {
    QString emptyTitle;
    QString emptyCode;
    QString duplicateCode;   // KeyThenCode: Yes edits the row that has the code
    QString mainEmpty;       // UniqueTitle: browse mode or an empty box
    QString titleKnown;      // UniqueTitle
    QString renameQuestion;  // UniqueTitle: Yes gives the code's row the typed title
    QString saved;           // shown after a completed save; empty: nothing is shown
    QString errorIn;         // follows the name of the procedure that failed ...
    bool errorInFirst = false;  // ... or goes before it
    QString standardRows;
    QString confirmDelete;
    QString confirmDeleteTitle;
    QString noRowToDelete;
    QString lastRowDeleted;
    QString saveBeforeExit;
    QString codeNotNumber;
    QString titleTooLong;    // %1: the longest title the table keeps
};

// The texts every window of the shape shares.
ReferenceTexts defaultReferenceTexts();

struct ReferenceTableDescription {
    QString table;
    QString keyField;
    QString codeField;  // empty: the table has no user code and the window no code box
    QString titleField;
    int titleSize = 0;  // characters the title field keeps; 0: as the schema declares it
    StandardRowGuard guard;
    SaveRule save = SaveRule::KeyThenCode;
    TitleTyping titleTyping = TitleTyping::FoundShowsElseAdds;
    Box listClickFocus = Box::Code;
    bool listClickEntersEdit = false;
    bool codeLeaveShowsRow = false;  // leaving the code box shows the row that has the code
    bool titleLeaveShowsRow = false; // leaving the title box on a stored title edits that row
    bool codeTypingEntersEdit = true; // a key in the code box turns browse into edit
    ReferenceTexts texts = defaultReferenceTexts();

    bool hasCode() const { return !codeField.isEmpty(); }
    // The list is in title order as at the window's load.
    QString orderBy() const { return titleField; }
    // The first box to type into after New.
    Box firstBox() const { return hasCode() ? Box::Code : Box::Title; }
};

// The edit mode (browse, add, edit) and whether the Save button is enabled.
class ReferenceModes {
public:
    ::EditMode EditMode = ::EditMode::Browse;
    bool saveEnabled = true;

    QString caption() const { return ModeCaption(EditMode); }
    bool editing() const { return EditMode != ::EditMode::Browse; }

    void load();
    void newRow();
    // A key in the code box (and, where the title typing says so, a change of the title
    // box by the user): browse turns into edit while the list holds a title.
    void typedIntoRow(bool listEmpty);
    // A key in the title box; found: the title before the key is in the table.
    void titleKey(TitleTyping rule, bool found, bool listEmpty);
    void listClick(bool entersEdit);
    // Yes to the question about a code another title holds: the save edits that row.
    void codeTakenOver();
    void saveCompleted();
    // Leaving the window asks whether to save.
    bool exitAsks() const { return editing() && saveEnabled; }
};

struct RowValues {
    QString key;
    QString code;
    QString title;
};

struct SaveResult {
    enum Kind { Stored, Refused, Declined };
    Kind kind = Refused;
    QString message;         // Refused: the notice to show (none when empty)
    Box focus = Box::None;   // where the focus goes afterwards
    qint64 key = -1;         // Stored: the key of the row written

    bool stored() const { return kind == Stored; }
};

// A code as the window stores it: a whole number 0 .. 2147483647, Persian and Arabic-Indic
// digits read as digits, blanks around it ignored. Anything else is not a code.
std::optional<qint64> parseCode(const QString& typed);

// The table through the window's recordset (opened on the whole table in title order).
class ReferenceTable {
public:
    using Ask = std::function<bool(const QString& question)>;

    ReferenceTable(clinic::Connection& connection, const ReferenceTableDescription& description);

    const ReferenceTableDescription& description() const { return m_desc; }
    clinic::Recordset& recordset() { return *m_rs; }

    int recordCount() const { return m_rs->recordCount(); }
    bool hasCurrent() const { return m_rs->hasCurrent(); }
    void moveFirst() { m_rs->moveFirst(); }
    RowValues current() const;

    // Every title in recordset order (Null as empty text); leaves the recordset past the end.
    QStringList titles();
    // First row whose trimmed title equals the trimmed text, ignoring case; moves only when
    // found.
    bool findTitle(const QString& title);
    // First row holding the code typed in the box; moves only when found.
    bool findCode(const QString& code);

    SaveResult save(const RowValues& boxes, ReferenceModes& modes, const Ask& ask);

    // Delete's guard: the boxes show a standard row, or the row the key box names is one.
    bool guardRefuses(const RowValues& boxes);
    // Deletes the row whose trimmed key equals the trimmed key box; false when none does.
    bool deleteByKey(const QString& keyBox);

private:
    clinic::Criteria codeCriteria(const QString& code) const;
    std::optional<SaveResult> checkValues(const RowValues& boxes, Box codeFocus) const;
    SaveResult saveKeyThenCode(const RowValues& boxes, const Ask& ask);
    SaveResult saveUniqueTitle(const RowValues& boxes, ReferenceModes& modes, const Ask& ask);
    qint64 write(bool add, const RowValues& boxes);

    clinic::Connection& m_conn;
    ReferenceTableDescription m_desc;
    std::unique_ptr<clinic::Recordset> m_rs;
};

}  // namespace refdata
