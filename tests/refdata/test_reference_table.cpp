// The rules of the code-table windows without their widgets: edit modes, the guard of
// standard rows, code reading, and the save and delete decisions on a real database.

#include <QtTest>

#include "common/database.h"
#include "refdata/ozvha.h"
#include "refdata/reference_table.h"
#include "refdata/takhasos.h"
#include "refdata/tashkhis.h"
#include "test_database.h"

using namespace refdata;

namespace {

// Each value names one ReferenceModes transition that apply calls. Q_DECLARE_METATYPE below lets
// the enum be a test data column.
enum class Event {
    Load,
    New,
    CodeKey,
    TitleKeyAdds,
    TitleKeyEdits,
    TitleChange,
    ListClickKeeps,
    ListClickEnters,
    CodeTakenOver,
    SaveCompleted,
};

// Dispatches one event to the matching ReferenceModes call. listEmpty reaches only the code-key
// and title-key calls, and found only the title-key calls.
void apply(ReferenceModes& m, Event e, bool listEmpty, bool found)
{
    switch (e) {
    case Event::Load: m.load(); break;
    case Event::New: m.newRow(); break;
    case Event::CodeKey: m.typedIntoRow(listEmpty); break;
    // The three title-key styles are labelled regions, specialties and diagnoses in the data rows:
    // add, edit, or enter edit on any change.
    case Event::TitleKeyAdds: m.titleKey(TitleTyping::FoundShowsElseAdds, found, listEmpty); break;
    case Event::TitleKeyEdits: m.titleKey(TitleTyping::FoundShowsElseEdits, found, listEmpty); break;
    case Event::TitleChange: m.titleKey(TitleTyping::ChangeEntersEdit, found, listEmpty); break;
    case Event::ListClickKeeps: m.listClick(false); break;
    case Event::ListClickEnters: m.listClick(true); break;
    case Event::CodeTakenOver: m.codeTakenOver(); break;
    case Event::SaveCompleted: m.saveCompleted(); break;
    }
}

// A description over a table, with a recordset opened as the window opens it.
struct Fixture {
    // db is declared before conn, so the database exists when conn is built from db.file().
    // Members are initialized in declaration order.
    TestDatabase db;
    clinic::Connection conn{db.file()};
    std::unique_ptr<ReferenceTable> table;
    ReferenceModes modes;
    // asked records every question put. answers holds the replies in order, and an empty queue
    // answers false.
    QStringList asked;
    QList<bool> answers;

    explicit Fixture(const ReferenceTableDescription& d) { open(d); }
    void open(const ReferenceTableDescription& d)
    {
        // Replaces the table with a new ReferenceTable on the same connection. Tests use it to
        // switch descriptions or to reread rows after a save.
        table = std::make_unique<ReferenceTable>(conn, d);
    }
    ReferenceTable::Ask ask()
    {
        // The lambda captures this, so the Fixture must outlive any call that uses it.
        return [this](const QString& q) {
            asked << q;
            return answers.isEmpty() ? false : answers.takeFirst();
        };
    }
    SaveResult save(const QString& key, const QString& code, const QString& title)
    {
        // Saves the key, code and title with the fixture's current modes and its question handler.
        return table->save({key, code, title}, modes, ask());
    }
    // Counts the rows in the description's table. An optional WHERE text is pasted in, and its
    // parameters are bound.
    int rows(const QString& where = {}, const QVariantList& params = {})
    {
        const QString t = table->description().table;
        return conn.scalar(QStringLiteral("SELECT count(*) FROM ") + t
                               + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                           params)
            .toInt();
    }
};

}  // namespace

Q_DECLARE_METATYPE(Event)

class TestReferenceTable : public QObject {
    Q_OBJECT
private slots:
    void modes_data();
    void modes();
    void exitAsks_data();
    void exitAsks();
    void guard_data();
    void guard();
    void parseCode_data();
    void parseCode();

    void titleSizeComesFromSchema();
    void keyThenCode_editsTheKeysRowWithoutQuestion();
    void keyThenCode_usedCodeAsks_data();
    void keyThenCode_usedCodeAsks();
    void keyThenCode_refusals_data();
    void keyThenCode_refusals();
    void keyThenCode_withoutCodeEditsOrAdds();
    void uniqueTitle_refusals_data();
    void uniqueTitle_refusals();
    void uniqueTitle_codeOfAnotherTitle_data();
    void uniqueTitle_codeOfAnotherTitle();
    void uniqueTitle_newDiagnosisAdds();
    void uniqueTitle_renamesTheRowOnShow();
    void uniqueTitle_editWithNoRowOnShowAdds();
    void uniqueTitle_leadingZeroCodeIsTheSameCode();
    void guardReadsTheStoredRow_data();
    void guardReadsTheStoredRow();
    void singleQuotesAreData();
    void deleteByKey();
};

// ---------------------------------------------------------------------------------------------
void TestReferenceTable::modes_data()
{
    // Modes are plain ints. The row names and later tests show 0 is browse, 1 is add and 2 is
    // edit.
    QTest::addColumn<Event>("event");
    QTest::addColumn<int>("fromMode");
    QTest::addColumn<bool>("fromEnabled");
    QTest::addColumn<bool>("listEmpty");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");

    // Load always ends in browse with Save enabled, whatever the starting state.
    QTest::newRow("load") << Event::Load << 2 << false << false << false << 0 << true;
    QTest::newRow("new from edit, disabled") << Event::New << 2 << false << false << false << 1 << true;
    QTest::newRow("code key in browse") << Event::CodeKey << 0 << false << false << false << 2 << true;
    // A code key with an empty list stays in browse and disables Save.
    QTest::newRow("code key, list empty") << Event::CodeKey << 0 << false << true << false << 0 << false;
    QTest::newRow("code key in add") << Event::CodeKey << 1 << true << false << false << 1 << true;
    QTest::newRow("regions title unknown") << Event::TitleKeyAdds << 0 << false << false << false << 1 << true;
    // An unknown title switches to add even when the list is empty.
    QTest::newRow("regions title unknown, list empty") << Event::TitleKeyAdds << 2 << false << true << false << 1 << true;
    QTest::newRow("regions title known") << Event::TitleKeyAdds << 1 << true << false << true << 0 << false;
    QTest::newRow("specialties title unknown") << Event::TitleKeyEdits << 1 << true << false << false << 2 << true;
    // With the edit style, an unknown title on an empty list falls back to browse with Save
    // disabled.
    QTest::newRow("specialties title unknown, list empty") << Event::TitleKeyEdits << 1 << true << true << false << 0 << false;
    QTest::newRow("specialties title known") << Event::TitleKeyEdits << 2 << true << false << true << 0 << false;
    QTest::newRow("diagnoses title change in browse") << Event::TitleChange << 0 << false << false << false << 2 << true;
    QTest::newRow("diagnoses title change, list empty") << Event::TitleChange << 0 << true << true << false << 0 << true;
    QTest::newRow("diagnoses title change in add") << Event::TitleChange << 1 << true << false << false << 1 << true;
    // This list click leaves both mode and Save unchanged.
    QTest::newRow("list click keeps mode") << Event::ListClickKeeps << 0 << false << false << false << 0 << false;
    QTest::newRow("diagnoses list click in browse") << Event::ListClickEnters << 0 << false << false << false << 2 << true;
    // A list click that enters edit does so only from browse. In add it stays in add and leaves
    // Save disabled.
    QTest::newRow("diagnoses list click in add") << Event::ListClickEnters << 1 << false << false << false << 1 << false;
    QTest::newRow("code taken over") << Event::CodeTakenOver << 1 << true << false << false << 2 << true;
    // A completed save returns to browse and keeps whatever Save state it had, as this row and the
    // next show.
    QTest::newRow("save completed keeps the button") << Event::SaveCompleted << 2 << false << false << false << 0 << false;
    QTest::newRow("save completed, enabled") << Event::SaveCompleted << 1 << true << false << false << 0 << true;
}

void TestReferenceTable::modes()
{
    QFETCH(Event, event);
    QFETCH(int, fromMode);
    QFETCH(bool, fromEnabled);
    QFETCH(bool, listEmpty);
    QFETCH(bool, found);
    ReferenceModes m;
    // The starting state is set directly on the public fields, so each row tests one transition on
    // its own.
    m.EditMode = static_cast<EditMode>(fromMode);
    m.saveEnabled = fromEnabled;
    apply(m, event, listEmpty, found);
    QTEST(static_cast<int>(m.EditMode), "mode");
    QTEST(m.saveEnabled, "enabled");
    // The caption must always match the mode the event left.
    QCOMPARE(m.caption(), ModeCaption(m.EditMode));
}

// Leaving asks a question only in add or edit, and only while Save is enabled.
void TestReferenceTable::exitAsks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("asks");
    QTest::newRow("browse") << 0 << true << false;
    QTest::newRow("add") << 1 << true << true;
    QTest::newRow("edit") << 2 << true << true;
    QTest::newRow("edit, save disabled") << 2 << false << false;
}

void TestReferenceTable::exitAsks()
{
    QFETCH(int, mode);
    QFETCH(bool, enabled);
    ReferenceModes m;
    m.EditMode = static_cast<EditMode>(mode);
    m.saveEnabled = enabled;
    QTEST(m.exitAsks(), "asks");
}

// firstFree is the lowest code a user may change. The box is read as its leading integer: "" and
// "x40" count 0, and " 17ab" counts 17. A stored code of 5 is refused, while 40 or NULL is not.
void TestReferenceTable::guard_data()
{
    QTest::addColumn<int>("firstFree");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("refused");
    QTest::newRow("17") << 18 << "17" << QVariant() << true;
    QTest::newRow("18") << 18 << "18" << QVariant() << false;
    QTest::newRow("empty box counts 0") << 18 << "" << QVariant() << true;
    QTest::newRow("blanks and letters after") << 18 << " 17ab" << QVariant() << true;
    QTest::newRow("letters first count 0") << 18 << "x40" << QVariant() << true;
    QTest::newRow("diagnosis 18") << 19 << "18" << QVariant() << true;
    QTest::newRow("diagnosis 19") << 19 << "19" << QVariant() << false;
    QTest::newRow("box 19, stored 5") << 19 << "19" << QVariant(5) << true;
    QTest::newRow("box 19, stored 40") << 19 << "19" << QVariant(40) << false;
    // A QVariant typed qint64 but holding no value stands for a NULL column.
    QTest::newRow("box 19, stored Null") << 19 << "19" << QVariant(QMetaType::fromType<qint64>()) << false;
}

void TestReferenceTable::guard()
{
    QFETCH(int, firstFree);
    QFETCH(QString, box);
    QFETCH(QVariant, stored);
    const StandardRowGuard g{StandardRowGuard::Reads::Code, firstFree};
    // A code is refused if either the box or the stored value is refused.
    QTEST(g.refusesBox(box) || g.refusesStored(stored), "refused");
    // A default-constructed guard refuses nothing.
    const StandardRowGuard none;
    QVERIFY(!none.refusesBox(box));
    QVERIFY(!none.refusesStored(stored));
}

// Accepted codes are trimmed, non-negative decimal integers up to 2147483647, in ASCII, Persian or
// Arabic-Indic digits. Leading zeros drop, so "007" is 7. A sign, a fraction, a letter, a quote,
// empty text or 2147483648 all fail.
void TestReferenceTable::parseCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << "25" << true << qint64(25);
    QTest::newRow("blanks") << "  25 " << true << qint64(25);
    QTest::newRow("leading zero") << "007" << true << qint64(7);
    QTest::newRow("persian digits") << QString::fromUtf8("\u06F2\u06F5") << true << qint64(25);
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0669") << true << qint64(19);
    QTest::newRow("largest") << "2147483647" << true << qint64(2147483647);
    QTest::newRow("too large") << "2147483648" << false << qint64(0);
    QTest::newRow("letters") << "12a" << false << qint64(0);
    QTest::newRow("negative") << "-3" << false << qint64(0);
    QTest::newRow("fraction") << "1.5" << false << qint64(0);
    QTest::newRow("quote") << "1'" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
}

void TestReferenceTable::parseCode()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    // parseCode returns an optional, and the value is compared only when a value is expected.
    const auto value = refdata::parseCode(typed);
    QCOMPARE(value.has_value(), ok);
    if (ok)
        QTEST(*value, "value");
}

// ---------------------------------------------------------------------------------------------
void TestReferenceTable::titleSizeComesFromSchema()
{
    // Each description reads its title size from the schema: 50 for regions, 100 for diagnoses.
    Fixture f(ozvha::describe());
    QCOMPARE(f.table->description().titleSize, 50);
    f.open(tashkhis::describe());
    QCOMPARE(f.table->description().titleSize, 100);
}

void TestReferenceTable::keyThenCode_editsTheKeysRowWithoutQuestion()
{
    Fixture f(ozvha::describe());
    // Region 3 takes the code of region 4: the key decides, nothing is asked.
    const SaveResult r = f.save(QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("renamed"));
    QVERIFY(r.stored());
    QCOMPARE(r.key, 3);
    QVERIFY(f.asked.isEmpty());
    // Row 3 now carries code 4, and the total stays at the 17 region rows the test database starts
    // with.
    QCOMPARE(f.rows(QStringLiteral("o_autocode = 3 AND o_code = 4 AND o_name = 'renamed'")), 1);
    QCOMPARE(f.rows(), 17);
}

void TestReferenceTable::keyThenCode_usedCodeAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes edits the code's row") << true;
    QTest::newRow("no stores nothing") << false;
}

void TestReferenceTable::keyThenCode_usedCodeAsks()
{
    QFETCH(bool, yes);
    Fixture f(ozvha::describe());
    f.answers << yes;
    // With no key and a code row 5 already has, the duplicate-code question is put once.
    const SaveResult r = f.save(QString(), QStringLiteral("5"), QStringLiteral("new title"));
    QCOMPARE(f.asked, QStringList{f.table->description().texts.duplicateCode});
    QCOMPARE(f.rows(), 17);
    if (yes) {
        QVERIFY(r.stored());
        QCOMPARE(f.rows(QStringLiteral("o_autocode = 5 AND o_name = 'new title'")), 1);
    } else {
        // No leaves the table unchanged, returns focus to the code box and shows no message.
        QCOMPARE(r.kind, SaveResult::Declined);
        QCOMPARE(r.focus, Box::Code);
        QVERIFY(r.message.isEmpty());
        QCOMPARE(f.rows(QStringLiteral("o_name = 'new title'")), 0);
    }
}

void TestReferenceTable::keyThenCode_refusals_data()
{
    const ReferenceTexts t = defaultReferenceTexts();
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    // A title of only blanks counts as empty.
    QTest::newRow("empty title") << "40" << "  " << t.emptyTitle << int(Box::Title);
    QTest::newRow("empty code") << " " << "x" << t.emptyCode << int(Box::Code);
    QTest::newRow("code not a number") << "4x" << "x" << t.codeNotNumber << int(Box::Code);
    // 51 characters is one past the schema size of 50, and the message is filled with that size.
    QTest::newRow("title too long") << "40" << QString(51, QLatin1Char('a'))
                                    << t.titleTooLong.arg(50) << int(Box::Title);
}

void TestReferenceTable::keyThenCode_refusals()
{
    QFETCH(QString, code);
    QFETCH(QString, title);
    Fixture f(ozvha::describe());
    // newRow puts the modes in add, and a refusal must leave them there.
    f.modes.newRow();
    const SaveResult r = f.save(QString(), code, title);
    QCOMPARE(r.kind, SaveResult::Refused);
    QTEST(r.message, "message");
    QTEST(int(r.focus), "focus");
    QCOMPARE(f.rows(), 17);
    QCOMPARE(f.modes.EditMode, EditMode::Add);
}

void TestReferenceTable::keyThenCode_withoutCodeEditsOrAdds()
{
    Fixture f(takhasos::describe());
    const int before = f.rows();
    // For specialties the key alone decides: key 2 selects the row whose dt_code is 2.
    QVERIFY(f.save(QStringLiteral("2"), QString(), QStringLiteral("changed")).stored());
    QCOMPARE(f.rows(QStringLiteral("dt_code = 2 AND dt_name = 'changed'")), 1);
    // An empty key box counts as 0: no row has it, so each save adds.
    QVERIFY(f.save(QString(), QString(), QStringLiteral("twice")).stored());
    QVERIFY(f.save(QString(), QString(), QStringLiteral("twice")).stored());
    QCOMPARE(f.rows(), before + 2);
    QVERIFY(f.asked.isEmpty());
}

void TestReferenceTable::uniqueTitle_refusals_data()
{
    const ReferenceTexts t = tashkhis::describe().texts;
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // Browse mode, an empty code and a blank title all give the same main-empty message. A minus
    // sign inside the code is reported as not a number instead.
    QTest::newRow("browse mode") << 0 << "40" << "x" << t.mainEmpty;
    QTest::newRow("empty code") << 1 << "" << "x" << t.mainEmpty;
    QTest::newRow("empty title") << 2 << "40" << " " << t.mainEmpty;
    QTest::newRow("code not a number") << 1 << "4-0" << "x" << t.codeNotNumber;
}

void TestReferenceTable::uniqueTitle_refusals()
{
    QFETCH(int, mode);
    Fixture f(tashkhis::describe());
    f.modes.EditMode = static_cast<EditMode>(mode);
    QFETCH(QString, code);
    QFETCH(QString, title);
    const SaveResult r = f.save(QString(), code, title);
    QCOMPARE(r.kind, SaveResult::Refused);
    QTEST(r.message, "message");
    // Every refusal here points focus at the code box, and the 18 standard diagnoses stay.
    QCOMPARE(r.focus, Box::Code);
    QCOMPARE(f.rows(), 18);
}

void TestReferenceTable::uniqueTitle_codeOfAnotherTitle_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes renames that title") << true;
    QTest::newRow("no stores nothing") << false;
}

void TestReferenceTable::uniqueTitle_codeOfAnotherTitle()
{
    QFETCH(bool, yes);
    Fixture f(tashkhis::describe());
    f.modes.newRow();
    f.answers << yes;
    // Code 7 already belongs to another diagnosis title, so the rename question is put.
    const SaveResult r = f.save(QString(), QStringLiteral("7"), QStringLiteral("X"));
    QCOMPARE(f.asked, QStringList{tashkhis::describe().texts.renameQuestion});
    QCOMPARE(f.rows(), 18);
    if (yes) {
        QVERIFY(r.stored());
        QCOMPARE(r.message, tashkhis::describe().texts.saved);
        // Yes renames that row and leaves the modes in edit. No leaves them in add.
        QCOMPARE(f.modes.EditMode, EditMode::Edit);
        QCOMPARE(f.rows(QStringLiteral("t_code = 7 AND t_name = 'X'")), 1);
    } else {
        QCOMPARE(r.kind, SaveResult::Declined);
        QVERIFY(r.message.isEmpty());
        QCOMPARE(f.modes.EditMode, EditMode::Add);
        QCOMPARE(f.rows(QStringLiteral("t_name = 'X'")), 0);
    }
}

void TestReferenceTable::uniqueTitle_newDiagnosisAdds()
{
    Fixture f(tashkhis::describe());
    f.modes.newRow();
    // A new code with a new title adds a row without any question.
    const SaveResult r = f.save(QString(), QStringLiteral("40"), QStringLiteral("new one"));
    QVERIFY(r.stored());
    QVERIFY(f.asked.isEmpty());
    QCOMPARE(f.rows(QStringLiteral("t_code = 40 AND t_name = 'new one'")), 1);
    // The same title again, in any case and with blanks, is refused.
    f.modes.newRow();
    // The title check ignores case and surrounding blanks, so this is refused and the count stays
    // 19.
    const SaveResult again = f.save(QString(), QStringLiteral("41"), QStringLiteral("  NEW ONE "));
    QCOMPARE(again.message, tashkhis::describe().texts.titleKnown);
    QCOMPARE(f.rows(), 19);
}

void TestReferenceTable::uniqueTitle_renamesTheRowOnShow()
{
    Fixture f(tashkhis::describe());
    // Edit is set directly, as it would be with a row on show.
    f.modes.EditMode = EditMode::Edit;
    // Diagnosis 4 on show, title changed, code kept: its own row has the code under another
    // title, so the question comes; Yes renames it.
    f.answers << true;
    QVERIFY(f.save(QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("renamed")).stored());
    QCOMPARE(f.asked.size(), 1);
    QCOMPARE(f.rows(QStringLiteral("t_autocode = 4 AND t_code = 4 AND t_name = 'renamed'")), 1);
    // Title and code both new: the row on show is edited without a question.
    f.modes.EditMode = EditMode::Edit;
    QVERIFY(f.save(QStringLiteral("4"), QStringLiteral("44"), QStringLiteral("again")).stored());
    QCOMPARE(f.asked.size(), 1);
    QCOMPARE(f.rows(QStringLiteral("t_autocode = 4 AND t_code = 44 AND t_name = 'again'")), 1);
    QCOMPARE(f.rows(), 18);
}

void TestReferenceTable::uniqueTitle_editWithNoRowOnShowAdds()
{
    Fixture f(tashkhis::describe());
    // Edit mode reached by typing into an empty form: no row is on show, so nothing is
    // overwritten; the diagnosis is added.
    f.modes.EditMode = EditMode::Edit;
    QVERIFY(f.save(QString(), QStringLiteral("50"), QStringLiteral("typed")).stored());
    QCOMPARE(f.rows(), 19);
    QCOMPARE(f.rows(QStringLiteral("t_code = 50 AND t_name = 'typed'")), 1);
}

void TestReferenceTable::uniqueTitle_leadingZeroCodeIsTheSameCode()
{
    Fixture f(tashkhis::describe());
    f.modes.newRow();
    // "007" parses to 7, which diagnosis 7 already uses, so the question comes. No keeps the table
    // unchanged.
    f.answers << false;
    f.save(QString(), QStringLiteral("007"), QStringLiteral("X"));
    QCOMPARE(f.asked.size(), 1);
    // findCode also parses its text, so " 07" finds the stored row whose code reads "7".
    QVERIFY(f.table->findCode(QStringLiteral(" 07")));
    QCOMPARE(f.table->current().code, QStringLiteral("7"));
}

// For diagnoses the guard reads the code box, and also the stored code of the row named by the
// key. For regions it reads the key, trimmed. Specialties have no guard.
void TestReferenceTable::guardReadsTheStoredRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refused");
    QTest::newRow("diagnosis: code box 18") << "tashkhis" << "30" << "18" << true;
    // Key 5 is a standard row, so its stored code is refused even though the box holds 25.
    QTest::newRow("diagnosis: key of a standard row, code box 25") << "tashkhis" << "5" << "25" << true;
    QTest::newRow("diagnosis: the added row") << "tashkhis" << "19" << "25" << false;
    // No row has key 77, so there is no stored code to refuse.
    QTest::newRow("diagnosis: no such key") << "tashkhis" << "77" << "25" << false;
    QTest::newRow("region 17") << "aza" << "17" << "" << true;
    QTest::newRow("region 18") << "aza" << "18" << "" << false;
    QTest::newRow("region key with blanks") << "aza" << " 17 " << "" << true;
    QTest::newRow("specialty 1") << "doctor_takhasos" << "1" << "" << false;
}

void TestReferenceTable::guardReadsTheStoredRow()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, code);
    // The description is chosen by table name.
    const ReferenceTableDescription d = table == QLatin1String("aza") ? ozvha::describe()
        : table == QLatin1String("tashkhis")                          ? tashkhis::describe()
                                                                      : takhasos::describe();
    Fixture f(d);
    // One row beyond the standard ones: key 19 / code 25 for diagnoses, key 18 for regions.
    if (table == QLatin1String("tashkhis"))
        f.conn.exec(QStringLiteral("INSERT INTO tashkhis (t_code, t_name) VALUES (25, 'added')"));
    else if (table == QLatin1String("aza"))
        f.conn.exec(QStringLiteral("INSERT INTO aza (o_code, o_name) VALUES (25, 'added')"));
    // The guard sees the key, the code and an arbitrary title.
    QTEST(f.table->guardRefuses({key, code, QStringLiteral("any")}), "refused");
}

// Single quotes in a title are saved and found as ordinary characters. Text shaped like SQL finds
// nothing.
void TestReferenceTable::singleQuotesAreData()
{
    Fixture f(ozvha::describe());
    f.modes.newRow();
    const QString title = QStringLiteral("O'Neil's knee");
    const SaveResult r = f.save(QString(), QStringLiteral("60"), title);
    QVERIFY(r.stored());
    // Reopening rereads the titles from the database, not from the save.
    f.open(ozvha::describe());
    QVERIFY(f.table->titles().contains(title));
    // findTitle ignores case and surrounding blanks.
    QVERIFY(f.table->findTitle(QStringLiteral(" o'neil's KNEE ")));
    QCOMPARE(f.table->current().title, title);
    QVERIFY(!f.table->findTitle(QStringLiteral("' OR '1'='1")));
    QVERIFY(!f.table->findCode(QStringLiteral("1' OR '1'='1")));
    // Deleting the found row brings the count back to the 17 standard regions.
    QVERIFY(f.table->deleteByKey(f.table->current().key));
    QCOMPARE(f.rows(), 17);
}

void TestReferenceTable::deleteByKey()
{
    Fixture f(takhasos::describe());
    const int before = f.rows();
    // An unknown key and an empty key both delete nothing and return false.
    QVERIFY(!f.table->deleteByKey(QStringLiteral("999")));
    QVERIFY(!f.table->deleteByKey(QString()));
    // The key is trimmed, and the open recordset's count drops along with the table's.
    QVERIFY(f.table->deleteByKey(QStringLiteral(" 2 ")));
    QCOMPARE(f.rows(), before - 1);
    QCOMPARE(f.table->recordCount(), before - 1);
}

QTEST_MAIN(TestReferenceTable)
#include "test_reference_table.moc"
