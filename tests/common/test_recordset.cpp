/*
 * Exercises Connection, Recordset, Criteria, Transaction and the bulk and table helpers against a
 * fresh SQLite file per test, seeded with a four-row titles table whose names mix case and blanks.
 * A recordset opens on a table with optional criteria and order and holds a current row with bof
 * and eof ends. It moves, finds, adds, edits and removes rows, and the tests pin where the current
 * row goes after each of these. Later tests cover transactions, bulk insert and delete by
 * criteria, rebuilding a typed work table, and the patient-table upgrade run through adfild and
 * maketbl on the file path.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "common/database.h"

using namespace clinic;

// The recordset layer on a small file of its own: a titles table like the reference tables,
// and a patient-like table for the upgrade.
class TestRecordset : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;

    // Inserts zanoo, Kamar, " gardan " and shane with text codes 10 to 13, so table order and name
    // order differ and the blanks and capitals test trimming and case.
    void seed(Connection& c)
    {
        c.exec("CREATE TABLE aza (o_autocode INTEGER PRIMARY KEY AUTOINCREMENT, "
               "o_code VARCHAR(10) COLLATE NOCASE, o_name VARCHAR(50) COLLATE NOCASE)");
        const QStringList names{"zanoo", "Kamar", " gardan ", "shane"};
        for (int i = 0; i < names.size(); ++i)
            c.exec("INSERT INTO aza (o_code, o_name) VALUES (?, ?)", {QString::number(i + 10), names[i]});
    }

private slots:
    void init()
    {
        m_file = m_dir.filePath(QString("t%1.db").arg(QRandomGenerator::global()->generate()));
        Connection c(m_file);
        seed(c);
    }

    void opensInQueryOrderAndWalks()
    {
        Connection c(m_file);
        // Ordered by o_name with NOCASE, the name with a leading blank sorts first, and Kamar
        // sorts before shane.
        Recordset rs(c, "aza", {}, "o_name");
        QCOMPARE(rs.recordCount(), 4);
        QStringList seen;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            seen << rs.text("o_name");
        QCOMPARE(seen, (QStringList{" gardan ", "Kamar", "shane", "zanoo"}));
        // Moving back from eof lands on the last row; moving back from the first row reaches bof,
        // where reading a value throws DbError.
        rs.movePrevious();
        QCOMPARE(rs.text("o_name"), QString("zanoo"));
        rs.moveFirst();
        rs.movePrevious();
        QVERIFY(rs.bof());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value("o_name"));
    }

    void withoutOrderComesInTableOrder()
    {
        Connection c(m_file);
        // An index that SQLite could walk instead of the table.
        c.exec("CREATE INDEX ix_name ON aza(trim(o_name) COLLATE NOCASE)");
        Recordset rs(c, "aza");
        QStringList seen;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            seen << rs.text("o_name");
        // The rows come back in insert order, not the index's name order.
        QCOMPARE(seen, (QStringList{"zanoo", "Kamar", " gardan ", "shane"}));
    }

    void textCriteriaTrimsAndIgnoresCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("stored with blanks") << "gardan" << " gardan ";
        QTest::newRow("typed with blanks") << "  kamar " << "Kamar";
        QTest::newRow("other case") << "SHANE" << "shane";
        QTest::newRow("no match") << "sar" << "";
        QTest::newRow("quote does not break criteria") << "x' OR '1'='1" << "";
    }
    void textCriteriaTrimsAndIgnoresCase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        Connection c(m_file);
        Recordset rs(c, "aza", {}, "o_name");
        // Starting on the last row lets the test see that a miss leaves the current row on zanoo
        // and sets noMatch.
        rs.moveLast();
        const bool hit = rs.findFirst(Criteria::text("o_name", typed));
        QCOMPARE(hit, !found.isEmpty());
        QCOMPARE(rs.noMatch(), found.isEmpty());
        // No match leaves the current row where it was.
        QCOMPARE(rs.text("o_name"), found.isEmpty() ? QString("zanoo") : found);
    }

    void numericCriteriaUsesLeadingNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("hit");
        QTest::newRow("12a") << "12a" << true;
        QTest::newRow("blanks") << " 12 " << true;
        // Empty text and text that starts with letters both read as 0, and nums holds no 0, so
        // both miss.
        QTest::newRow("empty looks for 0") << "" << false;
        QTest::newRow("letters first") << "a12" << false;
    }
    void numericCriteriaUsesLeadingNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, hit);
        Connection c(m_file);
        c.exec("UPDATE aza SET o_code = NULL");
        c.exec("CREATE TABLE nums (n INTEGER)");
        c.exec("INSERT INTO nums VALUES (12), (3)");
        Recordset rs(c, "nums");
        // Only the leading number of the typed text is compared, so "12a" and " 12 " both find 12.
        QCOMPARE(rs.findFirst(Criteria::number("n", typed)), hit);
        if (hit)
            QCOMPARE(rs.value("n").toInt(), 12);
    }

    void quotedTitleIsFoundSavedAndDeleted()
    {
        Connection c(m_file);
        Recordset rs(c, "aza", {}, "o_name");
        // Quotes in both the title and the code must pass through add, find, edit and remove
        // unchanged.
        const QString title = "O'Brien's knee";
        rs.addNew();
        rs.setValue("o_name", title);
        rs.setValue("o_code", "99");
        rs.update();
        QVERIFY(rs.findFirst(Criteria::text("o_name", title)));
        QCOMPARE(rs.text("o_name"), title);
        rs.edit();
        rs.setValue("o_code", "98'");
        rs.update();
        QVERIFY(rs.findFirst(Criteria::text("o_code", "98'")));
        rs.remove();
        QVERIFY(!rs.findFirst(Criteria::text("o_name", title)));
        // After the remove only the four seeded rows remain.
        QCOMPARE(c.scalar("SELECT count(*) FROM aza").toInt(), 4);
    }

    void rowAddedThroughRecordsetComesLast()
    {
        Connection c(m_file);
        Recordset rs(c, "aza", {}, "o_name");
        rs.moveFirst();
        rs.addNew();
        rs.setValue("o_name", " aaa first by name");
        // update returns the new row's key; after addNew and update the current row stays where it
        // was before the add.
        const qint64 key = rs.update();
        QCOMPARE(rs.text("o_name"), QString(" gardan "));  // current row did not move
        // The added row sits last in this recordset whatever its sort position, until a new
        // recordset runs the ordered query again.
        rs.moveLast();
        QCOMPARE(rs.key(), key);
        QCOMPARE(rs.recordCount(), 5);
        // A fresh recordset sees it in the query's order.
        Recordset again(c, "aza", {}, "o_name");
        QCOMPARE(again.text("o_name"), QString(" aaa first by name"));
    }

    void changedRowKeepsPlaceDeletedRowLeaves()
    {
        Connection c(m_file);
        Recordset rs(c, "aza", {}, "o_name");
        rs.moveFirst();
        rs.edit();
        rs.setValue("o_name", "zzz");
        rs.update();
        // An edited row keeps position 0 even though its new name would now sort last.
        QCOMPARE(rs.position(), 0);
        QCOMPARE(rs.text("o_name"), QString("zzz"));
        rs.moveNext();  // "Kamar"
        // Removing moves the current row to the row that followed, and the removed row cannot be
        // found again.
        rs.remove();
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.text("o_name"), QString("shane"));  // the row after the deleted one
        QVERIFY(!rs.findFirst(Criteria::text("o_name", "kamar")));
    }

    void findNextWalksMatchesInOrder()
    {
        Connection c(m_file);
        // Only zanoo and shane get code 7, and in name order shane comes first, so findFirst and
        // findNext meet them in that order.
        c.exec("UPDATE aza SET o_code = '7' WHERE o_name IN ('zanoo', 'shane')");
        Recordset rs(c, "aza", {}, "o_name");
        QVERIFY(rs.findFirst(Criteria::text("o_code", "7")));
        QCOMPARE(rs.text("o_name"), QString("shane"));
        QVERIFY(rs.findNext(Criteria::text("o_code", "7")));
        QCOMPARE(rs.text("o_name"), QString("zanoo"));
        // A failed findNext leaves the current row on the last match.
        QVERIFY(!rs.findNext(Criteria::text("o_code", "7")));
        QCOMPARE(rs.text("o_name"), QString("zanoo"));
    }

    void whereClauseLimitsTheSet()
    {
        Connection c(m_file);
        // Criteria given at open limit the rows, so later finds search only inside them; an empty
        // set is both bof and eof.
        Recordset rs(c, "aza", Criteria::text("o_name", "kamar"));
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(!rs.findFirst(Criteria::text("o_name", "zanoo")));
        Recordset none(c, "aza", Criteria::text("o_name", "nothing"));
        QVERIFY(none.isEmpty());
        QVERIFY(none.bof() && none.eof());
    }

    void walkOverManyRowsReadsEveryRow()
    {
        Connection c(m_file);
        c.exec("CREATE TABLE big (id INTEGER PRIMARY KEY AUTOINCREMENT, v INTEGER)");
        {
            // The thousand inserts run in one transaction; the descending walk must read every
            // value from 999 down to 0, leaving expected at -1.
            Transaction t(c);
            for (int i = 0; i < 1000; ++i)
                c.exec("INSERT INTO big (v) VALUES (?)", {i});
            t.commit();
        }
        Recordset rs(c, "big", {}, "v DESC");
        int expected = 999;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            QCOMPARE(rs.value("v").toInt(), expected--);
        QCOMPARE(expected, -1);
    }

    void valuesReadWhenVisitedAreCurrent()
    {
        // Two connections on one file: a change written through b after rs was opened is seen by
        // the find, so row values are read when the row is visited.
        Connection a(m_file);
        Connection b(m_file);
        Recordset rs(a, "aza", {}, "o_name");
        rs.moveLast();
        b.exec("UPDATE aza SET o_code = 'new' WHERE o_name = 'Kamar'");
        QVERIFY(rs.findFirst(Criteria::text("o_name", "kamar")));
        QCOMPARE(rs.text("o_code"), QString("new"));
    }

    void transactionRollsBackUnlessCommitted()
    {
        Connection c(m_file);
        {
            // A Transaction that leaves scope without commit rolls back, so the delete is undone
            // and four rows remain.
            Transaction t(c);
            c.exec("DELETE FROM aza");
        }
        QCOMPARE(c.scalar("SELECT count(*) FROM aza").toInt(), 4);
        {
            Transaction t(c);
            c.exec("DELETE FROM aza");
            t.commit();
        }
        QCOMPARE(c.scalar("SELECT count(*) FROM aza").toInt(), 0);
    }

    void bulkStatements()
    {
        Connection c(m_file);
        // WHERE 0 copies the column layout of aza with no rows.
        c.exec("CREATE TABLE aza2 AS SELECT * FROM aza WHERE 0");
        insertSelect(c, "aza2", "aza", Criteria::text("o_code", "11"));
        QCOMPARE(c.scalar("SELECT o_name FROM aza2").toString(), QString("Kamar"));
        // The number rule reads 10 from "10x" and matches the text code "10", so one row is
        // deleted.
        deleteWhere(c, "aza", Criteria::number("o_code", "10x"));
        QCOMPARE(c.scalar("SELECT count(*) FROM aza").toInt(), 3);
        // dropTable returns false, rather than throwing, when the table is already gone.
        QVERIFY(dropTable(c, "aza2"));
        QVERIFY(!dropTable(c, "aza2"));
    }

    void workTableIsRecreatedWithTypedFields()
    {
        Connection c(m_file);
        const QList<FieldDef> fields{{"name", FieldDef::Text, 40},
                                     {"amount", FieldDef::Double, 0},
                                     {"visits", FieldDef::Integer, 0}};
        rebuildWorkTable(c, "rep_emza", fields);  // first time: drop fails, ignored
        c.exec("INSERT INTO rep_emza VALUES ('a', 1.5, 2)");
        rebuildWorkTable(c, "rep_emza", fields);
        QCOMPARE(c.scalar("SELECT count(*) FROM rep_emza").toInt(), 0);
        auto q = c.exec("SELECT name, type FROM pragma_table_info('rep_emza')");
        QStringList cols;
        while (q.next())
            cols << q.value(0).toString() + ":" + q.value(1).toString();
        // Field kinds map to declared types: Text with its size to VARCHAR(n), Double to DOUBLE
        // and Integer to SMALLINT; the second rebuild also leaves the table empty.
        QCOMPARE(cols, (QStringList{"name:VARCHAR(40)", "amount:DOUBLE", "visits:SMALLINT"}));
    }

    // The upgrade of the patient table: appends in a fixed order, stops at the first failure.
    // "forms" lists the runs in order: 5 the five-field form, 3 the three-field form.
    void patientUpgrade_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("forms");
        QTest::addColumn<QStringList>("after");
        const QStringList all{"vazn", "ghad", "s_address", "tel", "mob"};
        // With vazn already present the first append fails, so the run stops and adds nothing;
        // with the last three present, vazn and ghad are added and the run stops on s_address.
        QTest::newRow("none gets all five") << QStringList{} << "5" << all;
        QTest::newRow("twice changes nothing more") << QStringList{} << "55" << all;
        QTest::newRow("has vazn: nothing added") << QStringList{"vazn"} << "5" << QStringList{"vazn"};
        QTest::newRow("has last three: gets vazn, ghad")
            << QStringList{"s_address", "tel", "mob"} << "5"
            << QStringList{"s_address", "tel", "mob", "vazn", "ghad"};
        // The three-field form adds s_address, tel and mob; run first, it leaves the five-field
        // form to add only vazn and ghad before stopping.
        QTest::newRow("three-field form") << QStringList{} << "33" << QStringList{"s_address", "tel", "mob"};
        QTest::newRow("three-field then five") << QStringList{} << "35"
                                               << QStringList{"s_address", "tel", "mob", "vazn", "ghad"};
    }
    void patientUpgrade()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, forms);
        QFETCH(QStringList, after);
        {
            Connection c(m_file);
            // The first two columns are always s_autocode and s_file, removed below before the
            // comparison.
            QString cols = "s_autocode INTEGER PRIMARY KEY AUTOINCREMENT, s_file VARCHAR(10)";
            for (const QString& p : present)
                cols += ", " + p + " VARCHAR(5)";
            c.exec("CREATE TABLE sick (" + cols + ")");
        }
        // The upgrades take the file path rather than a connection, so the setup connection is
        // closed by its scope before they run.
        for (const QChar form : forms)
            form == '5' ? adfild(m_file) : maketbl(m_file);
        Connection c(m_file);
        QStringList cols = columnNames(c, "sick");
        cols.removeFirst();
        cols.removeFirst();
        QCOMPARE(cols, after);
        // Declared types are checked only when the five-field form made every column: vazn as
        // SMALLINT, s_address as VARCHAR(85) and tel as VARCHAR(15), in table order.
        if (present.isEmpty() && forms.startsWith('5')) {
            auto q = c.exec("SELECT type FROM pragma_table_info('sick') WHERE name IN ('vazn','s_address','tel')");
            QStringList types;
            while (q.next())
                types << q.value(0).toString();
            QCOMPARE(types, (QStringList{"SMALLINT", "VARCHAR(85)", "VARCHAR(15)"}));
        }
    }
};

QTEST_GUILESS_MAIN(TestRecordset)
#include "test_recordset.moc"
