/*
 * Checks a paged Recordset against plain SQL. init gives every test function a fresh file of 1000
 * seeded rows. expected() builds the reference key list in the wanted order, and walkForward and
 * walkBackward gather keys through the set's move calls so the two can be compared. The cases
 * cover each kind of order in both directions, jumps with moveToKey that later walks must join up
 * with, and finds. They also cover rows added, deleted or changed, either through the set or by a
 * second Connection on the same file after the set was opened.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "common/database.h"

using namespace clinic;

// The recordset reads its keys a page at a time as it is walked. These cases are the ones a
// paged keyset could get wrong: page boundaries in both directions, rows added or deleted by
// another connection after opening, rows changed through the set, jumps into the middle.
class TestRecordsetPaging : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the current test's database. init sets a new one before each test function, inside
    // m_dir, which lives as long as the test object.
    QString m_file;

    // 1000 rows: g in 0..6 with some Null, v a shuffled number, name with ties and Null.
    void seed(Connection& c)
    {
        c.exec("CREATE TABLE big (id INTEGER PRIMARY KEY AUTOINCREMENT, g INTEGER, v INTEGER, "
               "name VARCHAR(20) COLLATE NOCASE)");
        // Gives the "v" orders an index to read through; g and name have none.
        c.exec("CREATE INDEX ix_big_v ON big(v)");
        // All 1000 inserts go in one transaction, committed after the loop.
        Transaction t(c);
        for (int i = 0; i < 1000; ++i) {
            // g is Null when i is a multiple of 13 (0, 13, 26...) and otherwise i % 7, so i = 7
            // gives 0 and i = 8 gives 1: many ties plus Nulls.
            const QVariant g = i % 13 == 0 ? QVariant() : QVariant(i % 7);
            // name is Null for multiples of 11 and otherwise one of 17 texts, so many rows share a
            // name.
            const QVariant name = i % 11 == 0 ? QVariant() : QVariant(QString("n%1").arg(i % 17));
            // 389 and 1000 have no common factor, so (i * 389) % 1000 takes every value 0..999
            // exactly once (i = 1 gives 389, i = 3 gives 167). v has no ties, and in v order the
            // row at position p has v equal to p.
            c.exec("INSERT INTO big (g, v, name) VALUES (?, ?, ?)", {g, (i * 389) % 1000, name});
        }
        t.commit();
    }

    // Reference order. rowid is appended as the last term, so ties in g or name get one fixed
    // order, and the comparisons hold only if the recordset breaks ties by rowid too. Example: "g
    // DESC" gives "ORDER BY g DESC, rowid", and an empty order gives "ORDER BY rowid".
    static QVector<qint64> expected(Connection& c, const QString& order, const QString& where = {})
    {
        QString sql = "SELECT rowid FROM big";
        if (!where.isEmpty())
            sql += " WHERE " + where;
        sql += " ORDER BY " + (order.isEmpty() ? QString("rowid") : order + ", rowid");
        QVector<qint64> keys;
        auto q = c.exec(sql);
        while (q.next())
            keys << q.value(0).toLongLong();
        return keys;
    }

    static QVector<qint64> walkForward(Recordset& rs)
    {
        QVector<qint64> keys;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            keys << rs.key();
        return keys;
    }

    // Starts at the last row and prepends each key, so the list comes out in forward order and
    // compares directly with expected().
    static QVector<qint64> walkBackward(Recordset& rs)
    {
        QVector<qint64> keys;
        for (rs.moveLast(); !rs.bof(); rs.movePrevious())
            keys.prepend(rs.key());
        return keys;
    }

private slots:
    // Qt Test calls init before each test function. The random file name gives each function its
    // own newly seeded table, so a row one test adds or deletes is never seen by the next.
    void init()
    {
        m_file = m_dir.filePath(QString("p%1.db").arg(QRandomGenerator::global()->generate()));
        Connection c(m_file);
        seed(c);
    }

    void walksInOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("table order") << "";
        QTest::newRow("indexed") << "v";
        QTest::newRow("descending") << "v DESC";
        QTest::newRow("ties and nulls") << "g";
        QTest::newRow("nulls descending") << "g DESC";
        QTest::newRow("two terms, mixed") << "g DESC, name";
        QTest::newRow("text with nulls and ties") << "name, g";
        QTest::newRow("expression") << "substr(name, 2, 1) desc , v asc";
    }
    void walksInOrder()
    {
        QFETCH(QString, order);
        Connection c(m_file);
        const QVector<qint64> all = expected(c, order);
        Recordset rs(c, "big", {}, order);
        // The count is checked before any move and covers all 1000 rows.
        QCOMPARE(rs.recordCount(), 1000);
        QCOMPARE(walkForward(rs), all);
        // A second set, so the backward walk starts with nothing read instead of reusing the pages
        // the forward walk loaded.
        Recordset back(c, "big", {}, order);
        QCOMPARE(walkBackward(back), all);
    }

    // Walk back from the middle of the set over the start of the page read first; the orders
    // with nulls check the range between two stretches keeps the rows whose value is null.
    void walksBackOverPageBoundaries_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("indexed") << "v";
        QTest::newRow("ties and nulls") << "g";
        QTest::newRow("nulls descending") << "g DESC";
        QTest::newRow("two terms, mixed") << "g DESC, name";
        QTest::newRow("text with nulls and ties") << "name, g";
    }
    void walksBackOverPageBoundaries()
    {
        QFETCH(QString, order);
        Connection c(m_file);
        const QVector<qint64> all = expected(c, order);
        Recordset rs(c, "big", {}, order);
        // Position 550 lies well inside the order. The walk back crosses to position 0, one step
        // more reaches bof, and moveNext from bof lands on the first row again.
        QVERIFY(rs.moveToKey(all[550]));
        QCOMPARE(rs.position(), 550);
        for (int i = 549; i >= 0; --i) {
            rs.movePrevious();
            QCOMPARE(rs.key(), all[i]);
        }
        rs.movePrevious();
        QVERIFY(rs.bof());
        rs.moveNext();
        QCOMPARE(rs.key(), all[0]);
        // And forward again past where the jump landed, to the end.
        for (int i = 1; i < all.size(); ++i) {
            rs.moveNext();
            QCOMPARE(rs.key(), all[i]);
            // id is the INTEGER PRIMARY KEY, so it equals the key; this checks the field values
            // come from the row the key names.
            QCOMPARE(rs.value("id").toLongLong(), all[i]);
        }
        rs.moveNext();
        QVERIFY(rs.eof());
        // Past the last row the set is at eof, with a position equal to the count, 1000.
        QCOMPARE(rs.position(), 1000);
    }

    // Jumps into several places, then walks that join the stretches read.
    void jumpsAndWalksJoinUp()
    {
        Connection c(m_file);
        const QVector<qint64> all = expected(c, "g DESC, name");
        Recordset rs(c, "big", {}, "g DESC, name");
        // 301 lands inside the stretch read at 300, 990 lies near the end and 5 near the start.
        for (const int at : {700, 300, 990, 301, 5}) {
            QVERIFY(rs.moveToKey(all[at]));
            QCOMPARE(rs.position(), at);
            // Each jump walks up to 150 rows each way, clipped at the ends: from 990 only 9 steps
            // forward, and from 5 only 5 back.
            for (int step = 1; step <= 150 && at + step < all.size(); ++step) {
                rs.moveNext();
                QCOMPARE(rs.key(), all[at + step]);
            }
            QVERIFY(rs.moveToKey(all[at]));
            for (int step = 1; step <= 150 && at - step >= 0; ++step) {
                rs.movePrevious();
                QCOMPARE(rs.key(), all[at - step]);
            }
        }
        // Full walks after all the jumps check that the separate stretches join into the whole
        // order, with no gap or repeat.
        QCOMPARE(walkForward(rs), all);
        QCOMPARE(walkBackward(rs), all);
    }

    void findsFollowTheOrder_data()
    {
        QTest::addColumn<QString>("order");
        QTest::newRow("table order") << "";
        QTest::newRow("by v") << "v";
        QTest::newRow("by g desc, name") << "g DESC, name";
    }
    void findsFollowTheOrder()
    {
        QFETCH(QString, order);
        Connection c(m_file);
        const QVector<qint64> all = expected(c, order);
        // matches holds the g = 3 rows in the set's own order. findFirst and repeated findNext
        // must visit them in that order, whatever the sort.
        const QVector<qint64> matches = expected(c, order, "g = 3");
        Recordset rs(c, "big", {}, order);
        QVERIFY(rs.findFirst(Criteria::number("g", 3.0)));
        QCOMPARE(rs.key(), matches.first());
        QCOMPARE(rs.position(), int(all.indexOf(matches.first())));
        for (int i = 1; i < matches.size(); ++i) {
            QVERIFY(rs.findNext(Criteria::number("g", 3.0)));
            QCOMPARE(rs.key(), matches[i]);
        }
        // A failing findNext leaves the current row on the last match instead of moving it.
        QVERIFY(!rs.findNext(Criteria::number("g", 3.0)));
        QCOMPARE(rs.key(), matches.last());
        QVERIFY(rs.findLast(Criteria::number("g", 3.0)));
        QCOMPARE(rs.key(), matches.last());
        // A find from the middle: the first match after the current row.
        QVERIFY(rs.moveToKey(all[500]));
        QVERIFY(rs.findNext(Criteria::number("g", 3.0)));
        const int at = int(all.indexOf(rs.key()));
        QVERIFY(at > 500);
        // Every row strictly between position 500 and where the find landed is checked not to
        // match, so findNext skipped none.
        for (int i = 501; i < at; ++i)
            QVERIFY(!matches.contains(all[i]));
    }

    void rowAddedByAnotherConnectionIsFoundButNotWalkedInto()
    {
        Connection a(m_file);
        Connection b(m_file);
        Recordset rs(a, "big", {}, "v");
        // b's row has v = -5 and would be first in v order, yet the open set neither counts it nor
        // walks into it.
        const qint64 other = b.exec("INSERT INTO big (g, v, name) VALUES (3, -5, 'first by v')").lastInsertId().toLongLong();
        rs.addNew();
        rs.setValue("v", -6);
        // The row added through the set has v = -6, but it is counted (1001) and walked as the
        // last row.
        const qint64 mine = rs.update();
        QCOMPARE(rs.recordCount(), 1001);
        const QVector<qint64> walked = walkForward(rs);
        QCOMPARE(walked.size(), 1001);
        QVERIFY(!walked.contains(other));
        QCOMPARE(walked.last(), mine);  // added through it: last, whatever its v
        QCOMPARE(walkBackward(rs), walked);
        // A find sees it all the same, and so does a list over the set (rows added through
        // the set last).
        QVERIFY(rs.findFirst(Criteria::text("name", "first by v")));
        QCOMPARE(rs.key(), other);
        rs.moveFirst();
        QVERIFY(rs.moveToKey(other));
        QCOMPARE(rs.text("name"), QStringLiteral("first by v"));
        QVERIFY(rs.keysWhere(Criteria::number("v", -5.0)).contains(other));
        // keysWhere keeps the set's order with rows added through it last: other before mine,
        // though mine's v = -6 sorts first.
        QCOMPARE(rs.keysWhere(Criteria::raw("v < 0")), (QVector<qint64>{other, mine}));
        // A fresh set sees it, first by v.
        Recordset fresh(a, "big", {}, "v");
        // A new set starts on its first row. In v order that is mine (-6), then other (-5).
        QCOMPARE(fresh.key(), mine);
        fresh.moveNext();
        QCOMPARE(fresh.key(), other);
    }

    void rowDeletedByAnotherConnectionIsSkipped_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("forward");
        QTest::newRow("in the page read, forward") << 3 << true;
        QTest::newRow("in a later page, forward") << 450 << true;
        QTest::newRow("last row, forward") << 999 << true;
        QTest::newRow("in the page read, backward") << 3 << false;
        QTest::newRow("first row, backward") << 0 << false;
        QTest::newRow("in a middle page, backward") << 450 << false;
    }
    void rowDeletedByAnotherConnectionIsSkipped()
    {
        QFETCH(int, deleted);
        QFETCH(bool, forward);
        Connection a(m_file);
        Connection b(m_file);
        QVector<qint64> all = expected(a, "v");
        Recordset rs(a, "big", {}, "v");
        // Above position 400 the set first reads the stretch around the row, so the deletion hits
        // a key it already holds. Rows 0 and 3 are the ones the row names place in the page read
        // on opening.
        if (deleted > 400)  // read the stretch around it first
            QVERIFY(rs.moveToKey(all[deleted - 1]));
        b.exec("DELETE FROM big WHERE rowid = ?", {all[deleted]});
        const qint64 gone = all[deleted];
        // The expected list without the row: walks must skip it, the count drops to 999, and a
        // jump to its key fails.
        all.remove(deleted);
        QCOMPARE(forward ? walkForward(rs) : walkBackward(rs), all);
        QCOMPARE(rs.recordCount(), 999);
        QVERIFY(!rs.moveToKey(gone));
    }

    // A row changed through the set keeps its place, even when the change moves it in the
    // order, and is not met a second time further on.
    void changedRowKeepsItsPlaceAcrossPages()
    {
        Connection c(m_file);
        const QVector<qint64> all = expected(c, "v");
        Recordset rs(c, "big", {}, "v");
        // The set opens on its first row, so this lands on all[1], whose v is 1.
        rs.moveNext();  // all[1]
        rs.edit();
        // 777 is the v of the row at position 777, far past the stretch read so far.
        rs.setValue("v", 777);  // now in a page not read yet
        rs.setValue("name", "moved");
        rs.update();
        QCOMPARE(rs.position(), 1);
        QCOMPARE(walkForward(rs), all);
        QCOMPARE(walkBackward(rs), all);
        QVERIFY(rs.findFirst(Criteria::text("name", "moved")));
        QCOMPARE(rs.position(), 1);
        // Two rows now have v = 777. In set order the edited row at position 1 comes first and the
        // one opened with 777 at position 777 comes next, so findLast lands on 777.
        QVERIFY(rs.findFirst(Criteria::number("v", 777.0)));
        QCOMPARE(rs.key(), all[1]);  // before the row that had 777 at opening
        QVERIFY(rs.findNext(Criteria::number("v", 777.0)));
        QCOMPARE(rs.position(), 777);
        QVERIFY(rs.findLast(Criteria::number("v", 777.0)));
        QCOMPARE(rs.position(), 777);
        QCOMPARE(rs.recordCount(), 1000);
    }

    void removeThroughTheSet()
    {
        Connection c(m_file);
        // v takes each value once, so v < 3 keeps exactly the rows with v 0, 1 and 2.
        Recordset rs(c, "big", Criteria::raw("v < 3"), "v");
        QCOMPARE(rs.recordCount(), 3);
        rs.moveLast();
        // Removing the last row leaves the set at eof.
        rs.remove();
        QVERIFY(rs.eof());
        QCOMPARE(rs.recordCount(), 2);
        rs.moveFirst();
        // Removing the first row moves on to the next one, v = 1.
        rs.remove();
        QCOMPARE(rs.value("v").toInt(), 1);
        rs.remove();
        QVERIFY(rs.isEmpty());
        QVERIFY(rs.bof() && rs.eof());
        QCOMPARE(rs.recordCount(), 0);
    }

    void emptySetAndAddingToIt()
    {
        Connection c(m_file);
        // v is never negative, so the set opens empty, at position -1.
        Recordset rs(c, "big", Criteria::raw("v < 0"));
        QVERIFY(rs.isEmpty());
        QVERIFY(rs.bof() && rs.eof());
        QCOMPARE(rs.recordCount(), 0);
        QCOMPARE(rs.position(), -1);
        rs.addNew();
        rs.setValue("v", 5);
        // v = 5 is outside the set's condition, yet the row belongs to the set because it was
        // added through it.
        const qint64 k = rs.update();
        QVERIFY(!rs.isEmpty());
        rs.moveFirst();
        QCOMPARE(rs.key(), k);
        QCOMPARE(rs.position(), 0);
        rs.moveNext();
        QVERIFY(rs.eof());
    }

    void countAndPositionWithAWhereAndRowsOfOthers()
    {
        Connection a(m_file);
        Connection b(m_file);
        const QVector<qint64> all = expected(a, "name", "g = 2");
        Recordset rs(a, "big", Criteria::number("g", 2.0), "name");
        // The inserted row has g = 2 but comes after opening. The count, the last row and the
        // positions all follow the rows the set had when it opened.
        b.exec("INSERT INTO big (g, v, name) VALUES (2, 1, 'a')");
        QCOMPARE(rs.recordCount(), int(all.size()));
        rs.moveLast();
        QCOMPARE(rs.key(), all.last());
        QCOMPARE(rs.position(), int(all.size()) - 1);
        QVERIFY(rs.moveToKey(all[all.size() / 2]));
        QCOMPARE(rs.position(), int(all.size() / 2));
    }
};

QTEST_GUILESS_MAIN(TestRecordsetPaging)
#include "test_recordset_paging.moc"
