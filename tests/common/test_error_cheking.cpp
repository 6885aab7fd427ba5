/*
 * Drives the error window through the same static begin, add and finish calls an entry window's
 * save makes. It then reads back the window's list, count label, visibility and blink timer to pin
 * down what the user sees. Each test starts with no window loaded, because cleanup unloads it and
 * flushes pending deletions, so a load in one test cannot leak into the next. The blink test calls
 * the timer slot directly instead of waiting on the 100 ms timer, which keeps the cycle fixed tick
 * by tick.
 */
#include <QtTest>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/error_cheking.h"

using platform::Forms;

namespace {
// What an entry window's save does with its failed checks.
bool runCheck(const QStringList& failedCaptions)
{
    // beginCheck must come first, since it alone loads the window (see loadStartsBlinkingHidden);
    // finishCheck returns false after any failure was added and true when none was.
    error_cheking::beginCheck();
    for (const QString& caption : failedCaptions)
        error_cheking::addFailure(caption);
    return error_cheking::finishCheck();
}

// Collects the list rows in display order so a whole expected list can be compared in one
// QCOMPARE.
QStringList lines()
{
    QStringList out;
    auto* list = Forms::get<error_cheking>()->List1;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Builds the line the window is expected to show for a failed field: the caption, then a fixed
// suffix that begins with a blank.
QString suffixed(const QString& caption) { return caption + QStringLiteral(" بدرستي وارد نشده است"); }
}  // namespace

class TestErrorCheking : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        // destroyPending follows the unload so a window queued for deletion is gone before the
        // next test gets one.
        Forms::unload<error_cheking>();
        Forms::destroyPending();
    }

    void loadStartsBlinkingHidden()
    {
        // Only beginCheck runs here, so the window is loaded and its timer running, but it stays
        // hidden until finishCheck reports failures.
        error_cheking::beginCheck();
        QVERIFY(Forms::isLoaded<error_cheking>());
        auto* w = Forms::get<error_cheking>();
        QVERIFY(!w->isVisible());
        QCOMPARE(w->blinkCounter, 0);
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 100);
        QCOMPARE(w->windowTitle(), QStringLiteral("خطا"));
        QCOMPARE(w->Command1->text(), QStringLiteral("بازگشت"));
        QCOMPARE(w->Label4->text(), QStringLiteral("مورد خطا"));
    }

    void failuresAreShownWithTheirCount()
    {
        // Two captions make finishCheck return false and show the window, with one line per
        // caption and the count label at 2.
        QVERIFY(!runCheck({QStringLiteral("نام بيمار"), QStringLiteral("شماره دفترچه")}));
        auto* w = Forms::get<error_cheking>();
        QVERIFY(w->isVisible());
        QCOMPARE(lines(), QStringList({suffixed(QStringLiteral("نام بيمار")),
                                       suffixed(QStringLiteral("شماره دفترچه"))}));
        QCOMPARE(w->Label2->text(), QStringLiteral("2"));
    }

    void secondFailedCheckShowsOnlyItsLines_data()
    {
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("second");
        QTest::newRow("more then fewer")
            << QStringList{QStringLiteral("الف"), QStringLiteral("ب"), QStringLiteral("پ")}
            << QStringList{QStringLiteral("ت")};
        QTest::newRow("fewer then more") << QStringList{QStringLiteral("الف")}
                                         << QStringList{QStringLiteral("ب"), QStringLiteral("پ")};
        QTest::newRow("same lines twice") << QStringList{QStringLiteral("الف")}
                                          << QStringList{QStringLiteral("الف")};
    }
    void secondFailedCheckShowsOnlyItsLines()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        QVERIFY(!runCheck(first));
        // The second check must replace the first check's lines, not add to them; the rows cover a
        // shrinking list, a growing one and an identical one, the last catching old rows kept or
        // duplicates skipped.
        QVERIFY(!runCheck(second));
        QStringList expected;
        for (const QString& c : second)
            expected << suffixed(c);
        QCOMPARE(lines(), expected);
        auto* w = Forms::get<error_cheking>();
        QCOMPARE(w->Label2->text(), QString::number(w->List1->count()));
    }

    void checkWithNothingFailedClosesTheWindow()
    {
        QVERIFY(!runCheck({QStringLiteral("الف")}));
        // An empty check after a failed one returns true and unloads the window instead of leaving
        // an empty list on screen.
        QVERIFY(runCheck({}));
        QVERIFY(!Forms::isLoaded<error_cheking>());
    }

    void backButtonClosesAndTheSameErrorsOpenItAgain()
    {
        const QStringList failed{QStringLiteral("الف"), QStringLiteral("ب")};
        QVERIFY(!runCheck(failed));
        // The back button unloads the window; after destroyPending the next failed check builds a
        // new one whose blink counter starts again at 0.
        QTest::mouseClick(Forms::get<error_cheking>()->Command1, Qt::LeftButton);
        QVERIFY(!Forms::isLoaded<error_cheking>());
        Forms::destroyPending();

        QVERIFY(!runCheck(failed));
        QCOMPARE(lines(), QStringList({suffixed(failed[0]), suffixed(failed[1])}));
        QCOMPARE(Forms::get<error_cheking>()->Label2->text(), QStringLiteral("2"));
        QCOMPARE(Forms::get<error_cheking>()->blinkCounter, 0);
    }

    // Two ticks dark red on pale green, four black on pale red, then the counter wraps
    // (that tick keeps the colours).
    void blinkCycle()
    {
        error_cheking::beginCheck();
        auto* w = Forms::get<error_cheking>();
        struct Step {
            int counter;
            QColor count;
            QColor list;
        };
        // Each Timer1_Timer call adds 6000 to blinkCounter, and the tick after 30000 sets it to 0;
        // so counters 6000 and 12000 show the first colours and 18000 to 30000 the second.
        const QList<Step> steps{
            {6000, error_cheking::DarkRed, error_cheking::PaleGreen},
            {12000, error_cheking::DarkRed, error_cheking::PaleGreen},
            {18000, error_cheking::Black, error_cheking::PaleRed},
            {24000, error_cheking::Black, error_cheking::PaleRed},
            {30000, error_cheking::Black, error_cheking::PaleRed},
            {0, error_cheking::Black, error_cheking::PaleRed},
            {6000, error_cheking::DarkRed, error_cheking::PaleGreen},
        };
        for (const Step& s : steps) {
            w->Timer1_Timer();
            QCOMPARE(w->blinkCounter, s.counter);
            // The count label is read through its WindowText role and the list through its Base
            // role, so the blink must set colours on those roles.
            QCOMPARE(w->Label2->palette().color(QPalette::WindowText), s.count);
            QCOMPARE(w->List1->palette().color(QPalette::Base), s.list);
        }
    }
};

QTEST_MAIN(TestErrorCheking)
#include "test_error_cheking.moc"
