/*
 * Exercises the main window mainS: its date header, weekday names, the sentence draw, the typed
 * sentence strip fed from the sokhanan table, the blinking clinic label, collapse and expand,
 * digit shortcuts and the small labels. Each test gets a fresh TestDatabase from init. load()
 * refills sokhanan and swaps the window's clockMs and random hooks for test-controlled values.
 * ticks() then drives Timer1_Timer by hand with a fake clock that advances 200 ms per call. The
 * static hasWindow/openWindow hooks are replaced in init by recorders and put back to
 * WindowCatalog in cleanup.
 */
#include <QtTest>

#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "app/mainS.h"
#include "app/quote_ticker.h"
#include "app/settings.h"
#include "app/window_catalog.h"
#include "common/database.h"
#include "common/persian_calendar.h"
#include "platform/shell.h"
#include "test_database.h"

using platform::Forms;

namespace {
// The sentence is exactly 40 characters, and sentenceTypedHeldThenNext asserts that size first,
// because its tick counts (1 + 39 typed characters) depend on it.
const QString kSentence40 = QStringLiteral("حرکت يعني زندگي و سلامتي يعني شادي هميشه");   // 40 characters
// A short second sentence; tests use kOther.size() and kOther.left(1) instead of a fixed length,
// so its length can change without touching tick counts.
const QString kOther = QStringLiteral("سلام");
}  // namespace

class TestMainS : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Every name handed to openWindow, in call order; tests compare it with the exact list of
    // windows they expect.
    QStringList m_opened;
    // Fake monotonic time in milliseconds, returned by the window's clockMs hook; init starts it
    // at 1000 and each tick adds 200.
    qint64 m_now = 0;

    // The main window on a fresh database whose sokhanan holds exactly `sentences` (recno
    // 0, 1, ...), with its clock and draw under the test's control and its timers stopped.
    mainS* load(const QStringList& sentences, double draw = 0.0)
    {
        {
            // The connection exists only inside this block, so it is closed before the window is
            // fetched; recno values are the list indices 0, 1, 2, and so on.
            clinic::Connection c(m_db->file());
            c.exec(QStringLiteral("DELETE FROM sokhanan"));
            for (int i = 0; i < sentences.size(); ++i)
                c.exec(QStringLiteral("INSERT INTO sokhanan (recno, jomle) VALUES (?, ?)"),
                       {i, sentences[i]});
        }
        // Forms::get starts both timers, as loadShowsTheDateHeader asserts, so they are stopped
        // here and only ticks() advances the strip.
        auto* w = Forms::get<mainS>();
        w->Timer1->stop();
        w->Timer2->stop();
        w->clockMs = [this] { return m_now; };
        // The default draw of 0.0 always picks recno 0 (see drawnNumber: 0.0 x limit rounds to 0).
        w->random = [draw] { return draw; };
        return w;
    }

    // Ticks every 200 ms, `count` times.
    void ticks(mainS* w, int count)
    {
        // The clock moves before each handler call, so the handler sees the new time: from 1000,
        // three ticks hand it 1200, 1400 and 1600. Twenty-six ticks span the 5 s hold plus the
        // first character.
        for (int i = 0; i < count; ++i) {
            m_now += 200;
            w->Timer1_Timer();
        }
    }

private slots:
    // hasWindow says every window exists, so every entry is enabled, and openWindow records the
    // name and reports success; Shell::clearRecorded empties the log that smallLabels reads.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_opened.clear();
        m_now = 1000;
        mainS::hasWindow = [](const QString&) { return true; };
        mainS::openWindow = [this](const QString& n) {
            m_opened << n;
            return true;
        };
        platform::Shell::clearRecorded();
    }

    // The static hooks are restored because the test lambdas capture this and would otherwise
    // outlive the object; the database is dropped only after the window is unloaded.
    void cleanup()
    {
        Forms::unload<mainS>();
        Forms::destroyPending();
        mainS::hasWindow = &WindowCatalog::has;
        mainS::openWindow = &WindowCatalog::open;
        m_db.reset();
    }

    // Uses Forms::get directly instead of load(), so the timers are still running and their 200 ms
    // and 500 ms intervals can be checked; the window is built but not shown.
    void loadShowsTheDateHeader()
    {
        auto* w = Forms::get<mainS>();
        QCOMPARE(w->windowTitle(), QStringLiteral("نرم افزار جامع بيمه زرويان ولمير نسخه 1.03"));
        QCOMPARE(w->Label6->text(), QStringLiteral("امروز"));
        // Label5 holds the Persian date, Label3 the system locale's short date and Label4 the
        // weekday name for the same day.
        QCOMPARE(w->Label5->text(), TodayPersianDate());
        QCOMPARE(w->Label3->text(), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
        QCOMPARE(w->Label4->text(), mainS::WeekdayName(QDate::currentDate()));
        QCOMPARE(w->Label17->text(), QStringLiteral("بدون نام"));
        QVERIFY(w->keyPreview());
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 200);
        QVERIFY(w->Timer2->isActive());
        QCOMPARE(w->Timer2->interval(), 500);
        QCOMPARE(w->height(), mainS::ExpandedHeight);
        QVERIFY(!w->isVisible());
    }

    void weekdayNames_data()
    {
        // The seven dates run from Sunday 17 March 2024 to Saturday 23 March 2024, one row for
        // each weekday.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("name");
        QTest::newRow("sunday") << QDate(2024, 3, 17) << QStringLiteral("يکشنبه");
        QTest::newRow("monday") << QDate(2024, 3, 18) << QStringLiteral("دوشنبه");
        QTest::newRow("tuesday") << QDate(2024, 3, 19) << QStringLiteral("سه شنبه");
        QTest::newRow("wednesday") << QDate(2024, 3, 20) << QStringLiteral("چهارشنبه");
        QTest::newRow("thursday") << QDate(2024, 3, 21) << QStringLiteral("پنج شنبه");
        QTest::newRow("friday") << QDate(2024, 3, 22) << QStringLiteral("جمعه");
        QTest::newRow("saturday") << QDate(2024, 3, 23) << QStringLiteral("شنبه");
    }
    void weekdayNames()
    {
        QFETCH(QDate, date);
        QFETCH(QString, name);
        QCOMPARE(mainS::WeekdayName(date), name);
    }

    void drawnNumber_data()
    {
        // The expected values match rounding r x limit to the nearest integer with ties to even:
        // 0.9999 x 1147 = 1146.885 gives 1147, 0.24 x 11 = 2.64 gives 3. The result thus lies in
        // 0..limit.
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("drawn");
        QTest::newRow("zero") << 0.0 << 1147 << 0;
        QTest::newRow("just below one") << 0.9999 << 1147 << 1147;
        QTest::newRow("half up to even") << 0.5 << 3 << 2;    // 1.5 -> 2
        QTest::newRow("half down to even") << 0.5 << 5 << 2;  // 2.5 -> 2
        QTest::newRow("below half") << 0.24 << 11 << 3;       // 2.64 -> 3
    }
    void drawnNumber()
    {
        QFETCH(double, r);
        QFETCH(int, limit);
        QFETCH(int, drawn);
        QCOMPARE(DrawSentenceNumber(r, limit), drawn);
    }

    void firstSentenceStartsAfterTheHold()
    {
        auto* w = load({kOther});
        // The label's text before any tick; it must be non-empty, or the later equality would not
        // prove that nothing was typed.
        const QString design = w->sokhan->text();
        QVERIFY(!design.isEmpty());
        ticks(w, 25);   // the hold starts on the first tick: 4.8 s of it have passed
        QCOMPARE(w->sokhan->text(), design);
        // After 25 ticks the first tick lies 4800 ms back, so the 5 s hold still runs.
        QVERIFY(w->ticker.holding());
        ticks(w, 1);    // 5 s
        QCOMPARE(w->sokhan->text(), kOther.left(1));
        QVERIFY(!w->ticker.holding());
    }

    void sentenceTypedHeldThenNext()
    {
        QCOMPARE(kSentence40.size(), 40);
        auto* w = load({kSentence40, kOther}, 0.0);
        ticks(w, 26);                   // hold, then the first character
        QCOMPARE(w->sokhan->text(), kSentence40.left(1));
        ticks(w, 39);                   // 40 ticks of typing
        QCOMPARE(w->sokhan->text(), kSentence40);
        // The last character appears on the 40th typing tick, but the hold has not begun yet; it
        // starts on the next tick, just as the first hold did.
        QVERIFY(!w->ticker.holding());
        // With rows 0 and 1, a draw of 0.9 lands on recno 1, which lastDrawn reports below.
        w->random = [] { return 0.9; }; // draws the second sentence
        ticks(w, 25);                   // 5 s complete and still
        QCOMPARE(w->sokhan->text(), kSentence40);
        QVERIFY(w->ticker.holding());
        ticks(w, 1);                    // the hold has lasted 5 s: the next one starts
        QCOMPARE(w->lastDrawn, 1);
        QCOMPARE(w->sokhan->text(), kOther.left(1));
    }

    // Drives a QuoteTicker directly. tick returns true only when it has called the draw callback.
    void holdAcrossMidnight()
    {
        // The hold is measured on a monotonic clock: a hold that begins 3 s before midnight
        // (in milliseconds of the day) ends 5 s later.
        QuoteTicker t;
        int draws = 0;
        // 86,400,000 - 3000 = 86,397,000 ms; the hold ends at 86,402,000, past a day's length,
        // with no wrap to zero.
        const qint64 beforeMidnight = 24 * 3600 * 1000 - 3000;
        // The first tick only starts the hold, so its callback must not run, even though it would
        // start a sentence.
        QVERIFY(!t.tick(beforeMidnight, [&] { ++draws; t.startSentence(kOther); }));
        QVERIFY(!t.tick(beforeMidnight + 4999, [&] { ++draws; }));
        QCOMPARE(draws, 0);
        QVERIFY(t.tick(beforeMidnight + 5000, [&] { ++draws; t.startSentence(kOther); }));
        QCOMPARE(draws, 1);
        QCOMPARE(t.caption(), kOther.left(1));
    }

    // Row 1 is deleted after load, so a draw that lands on 1 finds no row. The strip keeps the old
    // sentence, lastDrawn still records 1, and a whole new hold follows before the next draw.
    void drawWithoutRowHoldsAgain()
    {
        auto* w = load({kOther, kSentence40, QStringLiteral("ب")}, 0.0);
        {
            clinic::Connection c(m_db->file());
            c.exec(QStringLiteral("DELETE FROM sokhanan WHERE recno = 1"));
        }
        // 26 ticks show the first character and kOther.size() - 1 more complete it.
        ticks(w, 26);
        ticks(w, kOther.size() - 1);
        QCOMPARE(w->sokhan->text(), kOther);
        w->random = [] { return 0.5; };   // 0.5 x 2 = 1: no such row
        // 26 ticks again: one to start the hold after the full text, 24 inside it, and one that
        // draws.
        ticks(w, 26);
        QCOMPARE(w->lastDrawn, 1);
        QCOMPARE(w->sokhan->text(), kOther);
        QCOMPARE(w->ticker.sentence(), kOther);
        ticks(w, 25);                     // another whole hold, still the old sentence
        QCOMPARE(w->sokhan->text(), kOther);
        QVERIFY(w->ticker.holding());
        w->random = [] { return 0.0; };
        // The redraw with 0.0 gets recno 0, which is kOther again, and typing restarts from its
        // first character.
        ticks(w, 1);
        QCOMPARE(w->sokhan->text(), kOther.left(1));
    }

    void emptySentenceTableKeepsTheDesignText()
    {
        auto* w = load({});
        const QString design = w->sokhan->text();
        // 200 ticks are 40 s of fake time; with no rows the design text stays.
        ticks(w, 200);
        QCOMPARE(w->sokhan->text(), design);
    }

    void clinicNameBlinks()
    {
        auto* w = load({kOther});
        // Reads the text colour that Timer2_Timer changes on the label.
        auto colour = [w] { return w->Label17->palette().color(QPalette::WindowText); };
        QCOMPARE(colour(), mainS::ClinicNameColour);
        // Each call to Timer2_Timer sets the next colour; the test checks two calls in a row,
        // starting from ClinicNameColour.
        w->Timer2_Timer();
        QCOMPARE(colour(), QColor(255, 255, 0));
        w->Timer2_Timer();
        QCOMPARE(colour(), QColor(164, 189, 142));
    }

    void collapseAndExpand()
    {
        auto* w = load({kSentence40});
        // Started by hand because load() stopped it, so the Command1 clicks can be seen stopping
        // and restarting it.
        w->Timer1->start();
        // 26 ticks show one character and 4 more show five, as shown() confirms.
        ticks(w, 26 + 4);
        QCOMPARE(w->ticker.shown(), 5);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->height(), mainS::CollapsedHeight);
        QVERIFY(!w->Timer1->isActive());
        // The strip lies below the collapsed height.
        QVERIFY(w->sokhan->geometry().top() >= mainS::CollapsedHeight);
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(w->height(), mainS::ExpandedHeight);
        QVERIFY(w->Timer1->isActive());
        // After expanding, the strip resumes from five characters to six instead of starting the
        // sentence over.
        ticks(w, 1);
        QCOMPARE(w->sokhan->text(), kSentence40.left(6));
    }

    void digitKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("firstVisible");
        // One pair per digit 1..7: the window the key must open, or the sub-button that must then
        // be visible; keys 3 and 4 open hazineh and daramadha instead of a row.
        const QList<QPair<QString, QString>> expected{
            {{}, "XPButton32"}, {{}, "XPButton11"}, {"hazineh", {}}, {"daramadha", {}},
            {{}, "XPButton17"}, {{}, "XPButton20"}, {{}, "XPButton12"}};
        // 14 rows, each digit with and without the keypad modifier, named like "3 pad".
        for (int i = 0; i < 7; ++i)
            for (bool keypad : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(i + 1).arg(keypad ? " pad" : "")))
                    << int(Qt::Key_1 + i) << keypad << expected[i].first << expected[i].second;
    }
    void digitKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, keypad);
        QFETCH(QString, opened);
        QFETCH(QString, firstVisible);
        auto* w = load({kOther});
        w->show();
        // Row A is open before the key, so a row-opening key must replace it, and keys 3 and 4
        // must hide it (checked through XPButton32).
        w->XPButton1_Click();   // a row open before
        QTest::keyClick(w, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        if (firstVisible.isEmpty())
            QVERIFY(!w->button("XPButton32")->isVisibleTo(w));
        else
            QVERIFY(w->button(firstVisible)->isVisibleTo(w));
    }

    void otherKeysDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("8") << int(Qt::Key_8) << int(Qt::NoModifier);
        // Ctrl+3 shows that a digit with a modifier other than the keypad one is ignored; 8 and
        // keypad 0 lie outside 1..7.
        QTest::newRow("0 pad") << int(Qt::Key_0) << int(Qt::KeypadModifier);
        QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier);
        QTest::newRow("ctrl 3") << int(Qt::Key_3) << int(Qt::ControlModifier);
    }
    void otherKeysDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        auto* w = load({kOther});
        w->show();
        w->XPButton2_Click();
        QTest::keyClick(w, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(m_opened.isEmpty());
        // Row B, opened by XPButton2_Click, must stay visible after an ignored key.
        QVERIFY(w->button("XPButton11")->isVisibleTo(w));
    }

    void smallLabels()
    {
        auto* w = load({kOther});
        w->show();
        QCOMPARE(w->Label13->toolTip(), QStringLiteral("درباره برنامه"));
        QCOMPARE(w->Label14->toolTip(), QStringLiteral("خروج از برنامه"));
        QCOMPARE(w->Label18->toolTip(), QStringLiteral("بستن برنامه"));
        // Label13 opens frmAbout through the openWindow hook, while Picture1 goes through
        // platform::Shell, whose log init cleared.
        QTest::mouseClick(w->Label13, Qt::LeftButton);
        QCOMPARE(m_opened, QStringList{"frmAbout"});
        QTest::mouseClick(w->Picture1, Qt::LeftButton);
        QCOMPARE(platform::Shell::opened(), QStringList{AppSettings::organisationPageAddress()});
        QTest::mouseClick(w->Label18, Qt::LeftButton);
        QVERIFY(w->isMinimized());
    }

    void exitLabelEndsEveryWindow()
    {
        auto* w = load({kOther});
        w->show();
        // A local form type shows that the exit label unloads forms that mainS itself does not
        // name.
        class Other : public platform::Window {};
        auto* other = Forms::show<Other>();
        QVERIFY(other->isVisible());
        QTest::mouseClick(w->Label14, Qt::LeftButton);
        QVERIFY(!Forms::isLoaded<mainS>());
        QVERIFY(!Forms::isLoaded<Other>());
        // Called inside the test so that the unloaded forms are destroyed while the local Other
        // type is still in scope.
        Forms::destroyPending();
    }

    void closingTheWindowEndsTheProgramToo()
    {
        // Closing the main window unloads it from Forms, the same end as the exit label.
        auto* w = load({kOther});
        w->show();
        w->close();
        QVERIFY(!Forms::isLoaded<mainS>());
        Forms::destroyPending();
    }
};

// QTEST_MAIN creates the application and runs the private slots; the .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainS)
#include "test_mains.moc"
