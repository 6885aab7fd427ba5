/*
 * Each test gets a fresh SQLite file from init, holding 40 padded rows in table t, and drives the
 * clinic Connection, Recordset, Transaction and Criteria wrappers against it. While a Recordset is
 * open, a second Connection or the raw sqlite3 thread in Writer changes the file, so the checks
 * show what finds, walks and counts see after those outside changes. The damage tests rely on
 * test_damage wiping the page that holds a marker row. Failures are caught as DbError and checked
 * both by engine code and by the text that failureText gives for them.
 */
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <atomic>
#include <thread>

#include "common/database.h"
#include "test_damage.h"

using namespace clinic;

// What the layer under every window promises: a find sees every committed row, a row the
// engine cannot read is an error (never the end of the rows), a write waits its turn for the
// lock, and what a window shows for a failure is Persian.
class TestDataLayer : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the current test's database. Init gives each test a new random name inside the
    // shared m_dir, so no test sees another test's rows or damage.
    QString m_file;

    // Another program holding a write transaction on the file for `ms` milliseconds; the
    // lock is taken when this returns.
    struct Writer {
        // The writer thread. The destructor joins it, so leaving the scope that owns a Writer
        // blocks until the transaction has committed and the connection has closed.
        std::thread thread;
        explicit Writer(const QString& file, int ms)
        {
            // This flag lives on the constructor's stack and the thread captures it by reference.
            // The wait loop below keeps the constructor running until the thread sets the flag,
            // and the thread never touches it again after that.
            std::atomic<bool> locked{false};
            thread = std::thread([file, ms, &locked] {
                sqlite3* h = nullptr;
                sqlite3_open(file.toUtf8().constData(), &h);
                // BEGIN IMMEDIATE takes the write lock at once. The row named 'other' is what the
                // tests count later to show that this writer's work was committed. Return codes
                // are not checked.
                sqlite3_exec(h, "BEGIN IMMEDIATE; INSERT INTO t (name, pad) VALUES ('other', '')", nullptr, nullptr, nullptr);
                // This is set only after the exec returns, so once the constructor returns the
                // lock is held, and it stays held for `ms` milliseconds.
                locked = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close(h);
            });
            // The loop spins with yield rather than sleeping a fixed time, so the caller goes on
            // as soon as the lock is taken.
            while (!locked)
                std::this_thread::yield();
        }
        ~Writer() { thread.join(); }
    };

    // Counts the rows of t that match a raw SQL condition, through a Connection of its own.
    // `where` is pasted into the query as it stands, so "1" counts every row.
    static int count(const QString& file, const QString& where)
    {
        Connection c(file);
        return c.scalar("SELECT count(*) FROM t WHERE " + where).toInt();
    }

private slots:
    void init()
    {
        // A random number per test, for example d123456.db, so every test starts on a file that no
        // earlier test touched.
        m_file = m_dir.filePath(QString("d%1.db").arg(QRandomGenerator::global()->generate()));
        Connection c(m_file);
        // The name column compares without regard to case under NOCASE, and the index on it serves
        // the Recordsets ordered by name.
        c.exec("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(20) COLLATE NOCASE, "
               "v INTEGER, pad TEXT)");
        c.exec("CREATE INDEX ix_t_name ON t(name)");
        // One transaction holds all 40 inserts. Each pad starts with a zero-padded marker (ROW01
        // to ROW40) and a colon, so 'ROW3%' matches only ROW30 to ROW39, since ROW03 begins with
        // ROW0.
        Transaction t(c);
        // Rows big enough that a few fill a page: the damage tests wipe one page in the middle.
        for (int i = 1; i <= 40; ++i)
            c.exec("INSERT INTO t (name, v, pad) VALUES (?, ?, ?)",
                   {QString("n%1").arg(i), i, QString("ROW%1:").arg(i, 2, 10, QLatin1Char('0')) + QString(1500, 'x')});
        t.commit();
    }

    // ---- finds see every committed row -------------------------------------------------

    void findsSeeRowsStoredAfterOpening_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("order");
        // Three orders: table order (empty), by name, and by v descending.
        for (const char* order : {"", "name", "v DESC"}) {
            for (const char* how : {"findFirst text", "findFirst number", "findNext", "findLast", "moveToKey"})
                // (find-next looks after the first row: only in table order is the row there)
                if (QString(how) != "findNext" || QString(order).isEmpty())
                QTest::newRow(qPrintable(QString("%1, order '%2'").arg(how, order))) << QString(how) << QString(order);
        }
    }

    // The Recordset is opened and moved on connection a before b inserts the row, so each kind of
    // find must reach a row that was not in the set when it opened. The seeded v values run from 1
    // to 40, so every criterion here matches only the new row.
    void findsSeeRowsStoredAfterOpening()
    {
        QFETCH(QString, how);
        QFETCH(QString, order);
        // Two connections on one file: a owns the Recordset, and b changes rows behind its back.
        Connection a(m_file);
        Connection b(m_file);
        Recordset rs(a, "t", {}, order);
        rs.moveFirst();
        // AUTOINCREMENT ids start at 1 and init stored 40 rows, so this id is 41.
        const qint64 other =
            b.exec("INSERT INTO t (name, v, pad) VALUES ('elsewhere', 777, '')").lastInsertId().toLongLong();
        bool found = false;
        // The five kinds of find: a text criterion padded with spaces and written in capitals, a
        // number criterion given in Persian digits, a number given as a double, a raw SQL
        // condition, and a direct move to the key. Each must land on 'elsewhere'.
        if (how == "findFirst text")
            found = rs.findFirst(Criteria::text("name", " ELSEWHERE "));
        else if (how == "findFirst number")
            found = rs.findFirst(Criteria::number("v", QStringLiteral("۷۷۷")));
        else if (how == "findNext")
            found = rs.findNext(Criteria::number("v", 777.0));
        else if (how == "findLast")
            found = rs.findLast(Criteria::raw("v > 700"));
        else
            found = rs.moveToKey(other);
        QVERIFY(found);
        QVERIFY(!rs.noMatch());
        QCOMPARE(rs.key(), other);
        QCOMPARE(rs.text("name"), QStringLiteral("elsewhere"));
        // The found row joins the set: it is counted, edited in place, and a walk goes on from it.
        QCOMPARE(rs.recordCount(), 41);
        rs.edit();
        rs.setValue("pad", "edited");
        // update returns the key of the row it wrote, which here is the found row's id.
        QCOMPARE(rs.update(), other);
        QCOMPARE(count(m_file, "pad = 'edited'"), 1);
        // The condition "1" counts every row, so the edit must not have added one.
        QCOMPARE(count(m_file, "1"), 41);
        QVERIFY(rs.findFirst(Criteria::number("v", 777.0)));
        QCOMPARE(rs.key(), other);
        QVector<qint64> walked;
        // Walking from the first row must meet the new row exactly once, giving 41 keys in all.
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            walked << rs.key();
        QCOMPARE(walked.size(), 41);
        QCOMPARE(walked.count(other), 1);
        // keysWhere returns the key of every matching row, and only the inserted row has v 777.
        QCOMPARE(rs.keysWhere(Criteria::number("v", 777.0)), QVector<qint64>{other});
    }

    // In name order, 'n15a' and 'n15b' sort between n15 and n16 (n1, n10 to n14, n15, n15a, n15b,
    // n16). So the finds go to x1 and then x2, and a third findNext fails.
    void findFromAFoundRowGoesOnInOrder()
    {
        Connection a(m_file);
        Connection b(m_file);
        Recordset rs(a, "t", {}, "name");
        const qint64 x1 = b.exec("INSERT INTO t (name, v) VALUES ('n15a', 1000)").lastInsertId().toLongLong();
        const qint64 x2 = b.exec("INSERT INTO t (name, v) VALUES ('n15b', 1000)").lastInsertId().toLongLong();
        QVERIFY(rs.findFirst(Criteria::number("v", 1000.0)));
        QCOMPARE(rs.key(), x1);
        QVERIFY(rs.findNext(Criteria::number("v", 1000.0)));
        QCOMPARE(rs.key(), x2);
        // A failed find stays on the row it started from, here x2.
        QVERIFY(!rs.findNext(Criteria::number("v", 1000.0)));
        QCOMPARE(rs.key(), x2);
        // Walking on from a found row follows the order; the other row of others, which no
        // find reached, is not walked into.
        QVERIFY(rs.findFirst(Criteria::number("v", 1000.0)));
        rs.moveNext();
        QCOMPARE(rs.text("name"), QStringLiteral("n16"));
        rs.movePrevious();
        QCOMPARE(rs.key(), x1);
        rs.movePrevious();
        QCOMPARE(rs.text("name"), QStringLiteral("n15"));
        QCOMPARE(rs.position(), 6);  // n1, n10 .. n14 before it
    }

    // 'aaa' would sort first by name, yet the walk still counts 40 rows and starts at n1. A row
    // inserted elsewhere stays out of browsing until some find reaches it.
    void browseStaysAsOpenedUntilAFindReachesARow()
    {
        Connection a(m_file);
        Connection b(m_file);
        Recordset rs(a, "t", {}, "name");
        b.exec("INSERT INTO t (name, v) VALUES ('aaa', 5000)");
        int n = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            ++n;
        QCOMPARE(n, 40);
        QCOMPARE(rs.recordCount(), 40);
        rs.moveFirst();
        QCOMPARE(rs.text("name"), QStringLiteral("n1"));
    }

    // The delete through b commits before the find on a, so the find must not return the n7 still
    // held in the set that was opened; noMatch then reports the miss.
    void rowDeletedByAnotherConnectionIsNotFound()
    {
        Connection a(m_file);
        Connection b(m_file);
        Recordset rs(a, "t", {}, "name");
        b.exec("DELETE FROM t WHERE name = 'n7'");
        QVERIFY(!rs.findFirst(Criteria::text("name", "n7")));
        QVERIFY(rs.noMatch());
    }

    // ---- a failed read is an error -----------------------------------------------------

    void failedRowStepIsAnError_data()
    {
        QTest::addColumn<QString>("reader");
        for (const char* r : {"exec loop", "nextRow", "recordset walk", "recordset find", "scalar"})
            QTest::newRow(r) << QString(r);
    }

    // Once the page holding ROW20 is wiped, each reader must throw DbError with SQLITE_CORRUPT
    // instead of ending as if the rows had run out. The QFAIL catches a reader that stops quietly.
    void failedRowStepIsAnError()
    {
        QFETCH(QString, reader);
        QVERIFY(test_damage::damagePageHolding(m_file, "ROW20:"));
        Connection c(m_file);
        int read = 0;
        try {
            if (reader == "exec loop") {
                Query q = c.exec("SELECT id, pad FROM t ORDER BY id");
                while (q.next())
                    ++read;
            } else if (reader == "nextRow") {
                QSqlQuery q(c.db());
                q.setForwardOnly(true);
                QVERIFY(q.exec("SELECT id, pad FROM t ORDER BY id"));
                while (nextRow(q))
                    ++read;
            } else if (reader == "recordset walk") {
                Recordset rs(c, "t");
                for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                    rs.text("pad");
                    ++read;
                }
            } else if (reader == "recordset find") {
                Recordset rs(c, "t");
                // Only rows ROW30 to ROW39 match, so the find must get past the earlier rows to
                // reach them.
                rs.findFirst(Criteria::raw("pad LIKE 'ROW3%'"));
                ++read;
            } else {
                // The sum needs every row's pad, so it has to read the wiped page.
                c.scalar("SELECT sum(length(pad)) FROM t");
                ++read;
            }
            QFAIL(qPrintable(QString("no error after %1 rows").arg(read)));
        } catch (const DbError& e) {
            QCOMPARE(e.code(), SQLITE_CORRUPT);
            QCOMPARE(failureText(e, "test"),
                     QStringLiteral("فايل اطلاعات آسيب ديده است؛ لطفا آخرين نسخه پشتيبان را به جاي آن بگذاريد."));
        }
        // The wiped page holds ROW20, so fewer than all 40 rows can be read before the error.
        QVERIFY(read < 40);
    }

    // ---- writes wait their turn --------------------------------------------------------

    void writesWaitForAnotherWriter_data()
    {
        QTest::addColumn<QString>("write");
        for (const char* w : {"transaction", "transaction after a read", "recordset add", "recordset edit",
                              "recordset delete", "bulk delete"})
            QTest::newRow(w) << QString(w);
    }

    // The Recordset finds n3 before Writer takes the lock, so each kind of write runs while
    // another connection holds the lock for 2000 ms. The counts afterwards show that the other
    // writer's row and this write were both stored.
    void writesWaitForAnotherWriter()
    {
        QFETCH(QString, write);
        Connection c(m_file);
        Recordset rs(c, "t", {}, "name");
        QVERIFY(rs.findFirst(Criteria::text("name", "n3")));
        QElapsedTimer timer;
        {
            // The timer starts once Writer's constructor returns, which is when the lock is held.
            Writer other(m_file, 2000);
            timer.start();
            if (write == "transaction") {
                Transaction t(c);
                c.exec("INSERT INTO t (name) VALUES ('mine')");
                c.exec("UPDATE t SET v = -1 WHERE name = 'n3'");
                t.commit();
            } else if (write == "transaction after a read") {
                Transaction t(c);
                // It began once the other writer was done: its row is there.
                QCOMPARE(c.scalar("SELECT count(*) FROM t").toInt(), 41);
                c.exec("INSERT INTO t (name) VALUES ('mine')");
                t.commit();
            } else if (write == "recordset add") {
                rs.addNew();
                rs.setValue("name", "mine");
                rs.update();
            } else if (write == "recordset edit") {
                rs.edit();
                rs.setValue("v", -1);
                rs.update();
            } else if (write == "recordset delete") {
                rs.remove();
            } else {
                deleteWhere(c, "t", Criteria::text("name", "n3"));
            }
        }
        QVERIFY2(timer.elapsed() >= 1500, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(count(m_file, "name = 'other'"), 1);
        // Adds and both transactions must store 'mine'. The edit and the plain transaction must
        // set n3's v to -1. Both deletes must remove n3.
        if (write.contains("add") || write.startsWith("transaction"))
            QCOMPARE(count(m_file, "name = 'mine'"), 1);
        if (write == "recordset edit" || write == "transaction")
            QCOMPARE(count(m_file, "name = 'n3' AND v = -1"), 1);
        if (write.contains("delete"))
            QCOMPARE(count(m_file, "name = 'n3'"), 0);
    }

    // The test expects the Connection to stop waiting before the 6500 ms hold ends. The insert
    // fails with SQLITE_BUSY, the transaction stores nothing, and the other writer's row still
    // commits.
    void writeHeldPastTheBusyTimeoutFailsAndStoresNothing()
    {
        Connection c(m_file);
        try {
            // Declared inside the try block, so the throw unwinds it and its join waits out the
            // whole hold before the catch runs. The counts below therefore see the other writer's
            // row already committed.
            Writer other(m_file, 6500);
            Transaction t(c);
            c.exec("INSERT INTO t (name) VALUES ('mine')");
            t.commit();
            QFAIL("the write did not fail");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), SQLITE_BUSY);
            QCOMPARE(failureText(e, "test"),
                     QStringLiteral("فايل اطلاعات در دست کار ديگري است؛ چند لحظه بعد دوباره امتحان کنيد."));
        }
        QCOMPARE(count(m_file, "name = 'mine'"), 0);
        QCOMPARE(count(m_file, "name = 'other'"), 1);
    }

    void fullDiskKeepsItsCause()
    {
        Connection c(m_file);
        // The file may grow by only two pages. Twenty rows of 3000 characters need far more than
        // that, so an insert fails with SQLITE_FULL and the transaction leaves no 'big' row.
        const int pages = c.scalar("PRAGMA page_count").toInt();
        c.exec(QString("PRAGMA max_page_count = %1").arg(pages + 2));
        try {
            Transaction t(c);
            for (int i = 0; i < 20; ++i)
                c.exec("INSERT INTO t (name, pad) VALUES ('big', ?)", {QString(3000, 'y')});
            t.commit();
            QFAIL("the write did not fail");
        } catch (const DbError& e) {
            QCOMPARE(e.code(), SQLITE_FULL);
            QCOMPARE(failureText(e, "test"), QStringLiteral("اطلاعات ذخيره نشد: جاي خالي ديسک تمام شده است."));
        }
        QCOMPARE(count(m_file, "name = 'big'"), 0);
    }
};

QTEST_GUILESS_MAIN(TestDataLayer)
#include "test_data_layer.moc"
