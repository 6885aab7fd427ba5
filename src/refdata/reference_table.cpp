/*
 * Holds the rules of the small code-table windows apart from their widgets: the shared texts, a
 * guard that refuses to delete rows numbered below a first free value, the mode moves that set the
 * edit mode and the Save button, code parsing, and ReferenceTable, which sees the table through
 * one recordset opened on all rows in title order. save() picks one of two save rules from the
 * description, checks the boxes, then positions the recordset on the row to edit or decides to
 * add, and writes through write(). Finds move that shared recordset, and current() reads whatever
 * row it is on.
 */
#include "reference_table.h"

#include "common/schema.h"
#include "common/text_services.h"

namespace refdata {

// ---------------------------------------------------------------------------------------------
// Texts shared by every window of the shape; a window changes or adds its own in its
// description.
ReferenceTexts defaultReferenceTexts()
{
    // Texts not set here (saved, mainEmpty, titleKnown, renameQuestion) stay empty, so with the
    // defaults a completed save shows no notice and a window's description supplies the rest.
    ReferenceTexts t;
    t.emptyTitle = QStringLiteral("عنوان  نبايد خالي باشد!");
    t.emptyCode = QStringLiteral("کد  نبايد خالي باشد!");
    t.duplicateCode = QStringLiteral("کد وارد شده تکراري است آيا مي خواهيد اطلاعات آنرا اصلاح نماييد؟");
    t.errorIn = QStringLiteral("خطا در ");
    t.standardRows = QStringLiteral("شما مجاز به حذف کدهاي استاندارد نيستيد");
    t.confirmDelete = QStringLiteral("آيا از حذف اين ركورد مطمئن هستيد؟");
    t.confirmDeleteTitle = QStringLiteral("حذف");
    t.noRowToDelete = QStringLiteral("!ركوردي براي حذف موجود نيست");
    t.lastRowDeleted = QStringLiteral("ركورد حذف شده آخرين ركورد بوده و ركوردي براي نمايش موجود نيست!");
    t.saveBeforeExit = QStringLiteral("آيا قبل از خروج تغييرات ذخيره شود؟");
    t.codeNotNumber = QStringLiteral("کد بايد عدد صحيح باشد!");
    t.titleTooLong = QStringLiteral("عنوان نبايد بيش از %1 حرف باشد!");
    return t;
}

// ---------------------------------------------------------------------------------------------
bool StandardRowGuard::refusesBox(const QString& boxText) const
{
    // If firstFree is 10, a box whose leading number is 7 is refused and one reading 12 is not; an
    // inactive guard refuses nothing.
    return active() && LeadingNumber(boxText) < static_cast<double>(firstFree);
}

bool StandardRowGuard::refusesStored(const QVariant& stored) const
{
    // An invalid or Null value, as when the key names no row, guards nothing, so only the box
    // check can refuse then.
    if (!active() || !stored.isValid() || stored.isNull())
        return false;
    return LeadingNumber(stored.toString()) < static_cast<double>(firstFree);
}

// ---------------------------------------------------------------------------------------------
void ReferenceModes::load()
{
    // Browse with Save enabled; Form_Load calls this again after filling the boxes, because
    // filling them can move the mode.
    EditMode = ::EditMode::Browse;
    saveEnabled = true;
}

void ReferenceModes::newRow()
{
    EditMode = ::EditMode::Add;
    saveEnabled = true;
}

void ReferenceModes::typedIntoRow(bool listEmpty)
{
    // Only browse turns into edit: typing in add mode keeps add, and with an empty list there is
    // no row to edit, so browse stays.
    if (!listEmpty && EditMode == ::EditMode::Browse) {
        EditMode = ::EditMode::Edit;
        saveEnabled = true;
    }
}

void ReferenceModes::titleKey(TitleTyping rule, bool found, bool listEmpty)
{
    switch (rule) {
    case TitleTyping::None:
        return;
    case TitleTyping::ChangeEntersEdit:
    case TitleTyping::AnyChangeEntersEdit:
        typedIntoRow(listEmpty);
        return;
    // A known title shows its stored row, so Save is disabled; an unknown one means a new row. A
    // key in edit mode can thus switch to add.
    case TitleTyping::FoundShowsElseAdds:
        EditMode = found ? ::EditMode::Browse : ::EditMode::Add;
        saveEnabled = !found;
        return;
    case TitleTyping::FoundShowsElseEdits:
        // With an empty list there is no row on show to rename, so the mode stays browse with Save
        // disabled.
        if (found || listEmpty) {
            EditMode = ::EditMode::Browse;
            saveEnabled = false;
        } else {
            EditMode = ::EditMode::Edit;
            saveEnabled = true;
        }
        return;
    }
}

void ReferenceModes::listClick(bool entersEdit)
{
    if (entersEdit && EditMode == ::EditMode::Browse) {
        EditMode = ::EditMode::Edit;
        saveEnabled = true;
    }
}

// Save's enabled state is left as it is; saveUniqueTitle reads EditMode right after this to edit
// the row taken over.
void ReferenceModes::codeTakenOver() { EditMode = ::EditMode::Edit; }

// Save's enabled state is kept, so a window that disabled it keeps it disabled after the save.
void ReferenceModes::saveCompleted() { EditMode = ::EditMode::Browse; }

// ---------------------------------------------------------------------------------------------
std::optional<qint64> parseCode(const QString& typed)
{
    const QString t = typed.trimmed();
    // Ten characters at most keeps the value below 10^10 while the digits are summed, so qint64
    // cannot overflow before the range check.
    if (t.isEmpty() || t.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : t) {
        const int digit = clinic::digitValue(c.unicode());
        // A sign, a blank inside the number or a decimal point ends the parse: "-5" and "1 2" are
        // not codes.
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
    }
    // "2147483648" passes the length check but is over the limit, so it is not a code.
    if (value > 2147483647)
        return std::nullopt;
    return value;
}

// ---------------------------------------------------------------------------------------------
namespace {
// The characters a text field keeps, as the schema declares it (255 when it says nothing).
int declaredSize(const QString& table, const QString& field)
{
    for (const clinic::TableDef& t : clinic::fileTables()) {
        // Table and field names compare ignoring case; a column with size 0 or less is passed
        // over, and the search falls back to 255.
        if (t.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (const clinic::ColumnDef& c : t.columns)
            if (c.name.compare(field, Qt::CaseInsensitive) == 0 && c.size > 0)
                return c.size;
    }
    return 255;
}
}  // namespace

ReferenceTable::ReferenceTable(clinic::Connection& connection,
                               const ReferenceTableDescription& description)
    : m_conn(connection),
      m_desc(description),
      m_rs(std::make_unique<clinic::Recordset>(connection, description.table, clinic::Criteria{},
                                               description.orderBy()))
{
    // A title size of 0 or less in the description is replaced by the schema's, so checkValues
    // always compares against a positive limit.
    if (m_desc.titleSize <= 0)
        m_desc.titleSize = declaredSize(m_desc.table, m_desc.titleField);
}

RowValues ReferenceTable::current() const
{
    RowValues r;
    // With no current row all three values are empty.
    if (!m_rs->hasCurrent())
        return r;
    r.key = m_rs->text(m_desc.keyField);
    r.title = m_rs->text(m_desc.titleField);
    if (m_desc.hasCode())
        r.code = m_rs->text(m_desc.codeField);
    return r;
}

QStringList ReferenceTable::titles()
{
    QStringList list;
    if (m_rs->recordCount() == 0)
        return list;
    // The walk ends with the recordset past the last row, so a caller that needs a row must find
    // it again, as FillTitleList does.
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext())
        list << m_rs->text(m_desc.titleField);
    return list;
}

bool ReferenceTable::findTitle(const QString& title)
{
    return m_rs->findFirst(clinic::Criteria::text(m_desc.titleField, title));
}

// A code that is a number compares as a number, so "07" finds 7; anything else compares as
// trimmed text and finds nothing in a numeric field.
clinic::Criteria ReferenceTable::codeCriteria(const QString& code) const
{
    if (const auto value = parseCode(code))
        return clinic::Criteria::number(m_desc.codeField, static_cast<double>(*value));
    return clinic::Criteria::text(m_desc.codeField, code);
}

bool ReferenceTable::findCode(const QString& code)
{
    if (!m_desc.hasCode())
        return false;
    return m_rs->findFirst(codeCriteria(code));
}

std::optional<SaveResult> ReferenceTable::checkValues(const RowValues& boxes, Box codeFocus) const
{
    // A table with a code field refuses a code that does not parse, so write() only sees parsable
    // codes. The title length is counted as typed, blanks included.
    if (m_desc.hasCode() && !parseCode(boxes.code))
        return SaveResult{SaveResult::Refused, m_desc.texts.codeNotNumber, codeFocus};
    if (boxes.title.size() > m_desc.titleSize)
        return SaveResult{SaveResult::Refused, m_desc.texts.titleTooLong.arg(m_desc.titleSize),
                          Box::Title};
    return std::nullopt;
}

qint64 ReferenceTable::write(bool add, const RowValues& boxes)
{
    // edit() changes the current row, so callers position the recordset with findFirst before
    // asking to edit.
    if (add)
        m_rs->addNew();
    else
        m_rs->edit();
    // Titles are kept as typed; finds compare them trimmed.
    m_rs->setValue(m_desc.titleField, boxes.title);
    if (m_desc.hasCode())
        m_rs->setValue(m_desc.codeField, *parseCode(boxes.code));
    return m_rs->update();
}

SaveResult ReferenceTable::save(const RowValues& boxes, ReferenceModes& modes, const Ask& ask)
{
    // KeyThenCode breaks out of the switch to the call below it.
    switch (m_desc.save) {
    case SaveRule::UniqueTitle:
        return saveUniqueTitle(boxes, modes, ask);
    case SaveRule::KeyThenCode:
        break;
    }
    return saveKeyThenCode(boxes, ask);
}

SaveResult ReferenceTable::saveKeyThenCode(const RowValues& boxes, const Ask& ask)
{
    if (boxes.title.trimmed().isEmpty())
        return {SaveResult::Refused, m_desc.texts.emptyTitle, Box::Title};
    if (m_desc.hasCode() && boxes.code.trimmed().isEmpty())
        return {SaveResult::Refused, m_desc.texts.emptyCode, Box::Code};
    if (auto refused = checkValues(boxes, Box::Code))
        return *refused;

    // The row the key box names is edited, whatever the mode says.
    bool add = false;
    // With key 12 in the box and row 12 stored, row 12 is edited even in add mode. Without such a
    // row, a code held by another row asks the question, and Yes edits that row because findFirst
    // left it current; no match adds a row.
    if (!m_rs->findFirst(clinic::Criteria::number(m_desc.keyField, boxes.key))) {
        if (m_desc.hasCode() && m_rs->findFirst(codeCriteria(boxes.code))) {
            if (!ask(m_desc.texts.duplicateCode))
                return {SaveResult::Declined, QString(), Box::Code};
        } else {
            add = true;
        }
    }
    const qint64 key = write(add, boxes);
    return {SaveResult::Stored, m_desc.texts.saved, Box::None, key};
}

SaveResult ReferenceTable::saveUniqueTitle(const RowValues& boxes, ReferenceModes& modes,
                                           const Ask& ask)
{
    // Browse mode or an empty code or title refuses with mainEmpty; the focus falls back to the
    // title box in a window without a code box.
    if (!modes.editing() || boxes.code.trimmed().isEmpty() || boxes.title.trimmed().isEmpty())
        return {SaveResult::Refused, m_desc.texts.mainEmpty, Box::Code};
    if (auto refused = checkValues(boxes, Box::Code))
        return *refused;

    // A title is stored once; this also refuses a save of the row on show unchanged.
    if (findTitle(boxes.title))
        return {SaveResult::Refused, m_desc.texts.titleKnown, Box::None};

    // A code held by another title is taken over by renaming that title.
    const clinic::Criteria otherTitle =
        codeCriteria(boxes.code)
        && clinic::Criteria::raw(
            clinic::titleKeySql(m_desc.titleField) + QStringLiteral(" <> ? COLLATE NOCASE"),
            {clinic::titleKey(boxes.title)});
    bool takeOver = false;
    // The row found holds the typed code under a different title and is left current, so write()
    // edits it.
    if (m_rs->findFirst(otherTitle)) {
        if (!ask(m_desc.texts.renameQuestion))
            return {SaveResult::Declined, QString(), Box::None};
        modes.codeTakenOver();
        takeOver = true;
    }

    // Edit the row taken over, else the row on show (named by the key box). With no row on
    // show there is nothing to edit, so the typed diagnosis is added.
    bool add = true;
    // In add mode a row is always added. In edit mode a taken-over row is edited, else the row
    // named by the key box; an empty key box or one naming no row adds.
    if (modes.EditMode == ::EditMode::Edit)
        add = !takeOver && !m_rs->findFirst(clinic::Criteria::number(m_desc.keyField, boxes.key));
    const qint64 key = write(add, boxes);
    return {SaveResult::Stored, m_desc.texts.saved, Box::None, key};
}

bool ReferenceTable::guardRefuses(const RowValues& boxes)
{
    const StandardRowGuard& g = m_desc.guard;
    if (!g.active())
        return false;
    const bool readsKey = g.reads == StandardRowGuard::Reads::Key;
    if (g.refusesBox(readsKey ? boxes.key : boxes.code))
        return true;
    // The row Delete would remove is the one the key box names: its stored value decides too,
    // so editing the boxes cannot uncover a standard row.
    const QString field = readsKey ? m_desc.keyField : m_desc.codeField;
    // The key is matched as text, as deleteByKey matches it, so the guard reads the same row
    // Delete would remove.
    const clinic::Criteria byKey = clinic::Criteria::text(m_desc.keyField, boxes.key);
    const QVariant stored = m_conn.scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(field, m_desc.table, byKey.sql),
        byKey.params);
    // With the guard reading Code and firstFree 10, boxes showing code 15 still refuse when the
    // row the key names stores code 3.
    return g.refusesStored(stored);
}

bool ReferenceTable::deleteByKey(const QString& keyBox)
{
    if (!m_rs->findFirst(clinic::Criteria::text(m_desc.keyField, keyBox)))
        return false;
    // findFirst left the matched row current, and remove() deletes that row.
    m_rs->remove();
    return true;
}

}  // namespace refdata
