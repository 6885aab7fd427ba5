// The clinic profile: its rules (centre kind, saved notice) and its window on a fresh database.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QtTest>

#include "app/clinic_profile.h"
#include "app/login_check.h"
#include "app/sabetha.h"
#include "common/database.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "test_database.h"
#include "text_arrival.h"

using clinic::CentreKind::comboText;
using clinic::CentreKind::fromWord;
using clinic::CentreKind::word;
using clinic::CentreKind::wordOnLeaving;

namespace {
const QString kPhysician = QStringLiteral("پزشک");
const QString kDentist = QStringLiteral("دندانپزشک");

// Sends each character as its own key click with Qt::Key_unknown and the character as the event
// text, so the box receives it as typed input rather than through setText; this lets Persian
// letters that have no Qt key code reach the widget.
void typeText(QWidget* w, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Opens its own connection and reads one column of the row at position row in rowid order; the
// column name is spliced into the SQL and the offset is bound, so row 1 is the second row
// inserted. A Null cell comes back as a null QVariant, which lets tests tell Null from empty text.
QVariant field(const QString& file, const QString& name, int row = 0)
{
    clinic::Connection c(file);
    return c.scalar(QStringLiteral("SELECT %1 FROM sabetha ORDER BY rowid LIMIT 1 OFFSET ?").arg(name),
                    {row});
}

// Counts rows through a fresh connection, so the number is what the window wrote to the file, not
// what it holds.
int rows(const QString& file)
{
    clinic::Connection c(file);
    return c.scalar(QStringLiteral("SELECT count(*) FROM sabetha")).toInt();
}

// Fills five columns from one name: markaz_name is the name, co_code is "C-" plus it, fanni_name
// is "n " plus it, and city is "c". Every other column stays Null. The kind is bound as given, so
// a null QVariant stores Null.
void insertRow(const QString& file, const QString& name, const QVariant& kind)
{
    clinic::Connection c(file);
    c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name, co_code, code_kind_markaz, fanni_name, "
                          "city) VALUES (?, ?, ?, ?, ?)"),
           {name, QStringLiteral("C-") + name, kind, QStringLiteral("n ") + name, QStringLiteral("c")});
}

// Tests pair each openWindow with closeWindow, so the form a test sees is the one it opened.
sabetha* openWindow() { return platform::Forms::get<sabetha>(); }

// Where every control of the window lies, in the window's own coordinates.
QMap<QString, QRect> placesOf(QWidget* window)
{
    QMap<QString, QRect> out;
    // The window's own size is recorded under "window", so a resize of the window is reported as a
    // move too.
    out.insert(QStringLiteral("window"), QRect(QPoint(), window->size()));
    for (QWidget* c : window->findChildren<QWidget*>()) {
        // Unnamed children and Qt's internal "qt_" parts are skipped, so only the form's named
        // controls are compared.
        if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // mapTo gives the top-left corner in window coordinates, so a control is reported even
        // when only its parent moved.
        out.insert(c->objectName(), QRect(c->mapTo(window, QPoint()), c->size()));
    }
    return out;
}

// The controls whose place differs, each with both places.
QStringList moved(const QMap<QString, QRect>& before, const QMap<QString, QRect>& after)
{
    QStringList out;
    // Only keys present before are checked. Each fault reads like "Label42: 10,20 80x16 -> 10,24
    // 80x16".
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (after.value(it.key()) != it.value())
            out << QStringLiteral("%1: %2,%3 %4x%5 -> %6,%7 %8x%9")
                       .arg(it.key())
                       .arg(it.value().x()).arg(it.value().y()).arg(it.value().width()).arg(it.value().height())
                       .arg(after.value(it.key()).x()).arg(after.value(it.key()).y())
                       .arg(after.value(it.key()).width()).arg(after.value(it.key()).height());
    return out;
}

// Unloads the form and then runs the pending destruction. Tests that reopen the window rely on
// this to see what the database holds rather than what was typed.
void closeWindow()
{
    platform::Forms::unload<sabetha>();
    platform::Forms::destroyPending();
}
}  // namespace

class TestSabetha : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function; clearing the messages makes shown() list only this test's
    // messages.
    void init() { platform::Messages::reset(); }

    void kindWords_data();
    void kindWords();
    void wordOnLeaving_data();
    void wordOnLeaving();
    void noticeFadesForTenTicks();
    void noticeRestartsOnSecondSave();
    void noticeColours();

    void emptyTableLoadsDesignTexts();
    void firstSaveAddsTheRow();
    void loadShowsFirstRowAndSaveOverwritesOnlyIt();
    void kindOutsideOneAndTwoLoadsAsZero_data();
    void kindOutsideOneAndTwoLoadsAsZero();
    void leavingComboSetsWordAndSave_data();
    void leavingComboSetsWordAndSave();
    void centreKindPastedIsANumber_data();
    void centreKindPastedIsANumber();
    void textsStoredAsTypedIncludingBlanks();
    void text1IsNotStored();
    void saveShowsNoticeThatTimerHides();
    void noticeMovesNoControl();
    void centreKindShowsTwoDigits();
    void typedPersianTextIsSaved();
    void centreKindWordTypedIsATitle_data();
    void centreKindWordTypedIsATitle();
    void databaseErrorIsReportedNotFatal();
    void loginReadsTheSavedName();
};

// Codes other than 1 and 2, including 5 and -1, give an empty word and the combo text "0".
void TestSabetha::kindWords_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("combo");
    QTest::newRow("physician") << 1 << kPhysician << "1";
    QTest::newRow("dentist") << 2 << kDentist << "2";
    QTest::newRow("none") << 0 << "" << "0";
    QTest::newRow("five") << 5 << "" << "0";
    QTest::newRow("negative") << -1 << "" << "0";
}

void TestSabetha::kindWords()
{
    QFETCH(int, code);
    QFETCH(QString, word);
    QFETCH(QString, combo);
    QCOMPARE(::word(code), word);
    QCOMPARE(comboText(code), combo);
    // The empty word must read back as 0, and the two words must round-trip to codes 1 and 2.
    QCOMPARE(fromWord(word), (code == 1 || code == 2) ? code : 0);
}

void TestSabetha::wordOnLeaving_data()
{
    // Only a text that reads as the number 1 gives the physician word: " 1 " and "1.0" do, while
    // "11" does not. Everything else, including empty text and non-numbers, gives the dentist
    // word.
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("word");
    QTest::newRow("1") << "1" << kPhysician;
    QTest::newRow("1 with blanks") << " 1 " << kPhysician;
    QTest::newRow("1.0") << "1.0" << kPhysician;
    QTest::newRow("2") << "2" << kDentist;
    QTest::newRow("0") << "0" << kDentist;
    QTest::newRow("7") << "7" << kDentist;
    QTest::newRow("empty") << "" << kDentist;
    QTest::newRow("not a number") << "x1" << kDentist;
    QTest::newRow("11") << "11" << kDentist;
}

void TestSabetha::wordOnLeaving()
{
    QFETCH(QString, combo);
    QFETCH(QString, word);
    QCOMPARE(::wordOnLeaving(combo), word);
    // The word is a title: a blank or an invisible character after it is still the word.
    const int code = word == kPhysician ? 1 : 2;
    QCOMPARE(fromWord(word + QLatin1Char(' ')), code);
    QCOMPARE(fromWord(word + QChar(0x200C)), code);
    // Two letters of the word are not the word, so fromWord matches the whole title and not just
    // its start.
    QCOMPARE(fromWord(word.left(2)), 0);
}

void TestSabetha::noticeFadesForTenTicks()
{
    // start() sets 16761024. Each later tick that returns true has added 4000, so the ninth gives
    // 16761024 + 9 × 4000 = 16797024. The tenth tick returns false and resets the colour.
    clinic::SavedNotice n;
    QVERIFY(!n.running());
    n.start();
    QVERIFY(n.running());
    QCOMPARE(n.colourNumber(), 16761024);
    QList<qint32> seen;
    while (n.tick())
        seen << n.colourNumber();
    // Nine colours, 4000 apart, from 16,765,024 to 16,797,024; the tenth tick ends it.
    QCOMPARE(seen.size(), 9);
    QCOMPARE(seen.first(), 16765024);
    QCOMPARE(seen.last(), 16797024);
    for (int i = 1; i < seen.size(); ++i)
        QCOMPARE(seen[i] - seen[i - 1], 4000);
    QVERIFY(!n.running());
    QCOMPARE(n.colourNumber(), 16761024);
    // A notice that is not running takes no further ticks.
    QVERIFY(!n.tick());
}

void TestSabetha::noticeRestartsOnSecondSave()
{
    clinic::SavedNotice n;
    n.start();
    // Six ticks in, a second start() must reset the count: nine true ticks follow, not the three
    // that would remain.
    for (int i = 0; i < 6; ++i)
        QVERIFY(n.tick());
    n.start();
    int ticks = 0;
    while (n.tick())
        ++ticks;
    QCOMPARE(ticks, 9);
}

void TestSabetha::noticeColours()
{
    // Window-system order: blue in the high byte, red in the low one.
    QCOMPARE(clinic::SavedNotice::toColor(16761024), QColor(0xC0, 0xC0, 0xFF));
    QCOMPARE(clinic::SavedNotice::toColor(16777215), QColor(255, 255, 255));
    // Past the largest 24-bit colour the fade has reached white.
    QCOMPARE(clinic::SavedNotice::toColor(16781024), QColor(255, 255, 255));
}

void TestSabetha::emptyTableLoadsDesignTexts()
{
    // With no row, the form keeps its designed state: every box is empty, the combo shows "1" with
    // two items, the timer is stopped and the notice is blank.
    TestDatabase db;
    QCOMPARE(rows(db.file()), 0);
    auto* w = openWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("اطلاعات ثابت"));
    for (QLineEdit* box : {w->Text1, w->Text2, w->Text3, w->Text4, w->Text5, w->Text6, w->Text7,
                           w->text8, w->Text9, w->Text10, w->Text11, w->Text15, w->text16})
        QCOMPARE(box->text(), QString());
    QCOMPARE(w->Combo1->Text(), QStringLiteral("1"));
    QCOMPARE(w->Combo1->count(), 2);
    QCOMPARE(w->Combo1->itemText(1), QStringLiteral("2"));
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->Label42->text(), QString());
    closeWindow();
}

void TestSabetha::firstSaveAddsTheRow()
{
    TestDatabase db;
    auto* w = openWindow();
    w->Text2->setText(QStringLiteral("Clinic"));
    w->Command6_Click();
    QCOMPARE(rows(db.file()), 1);
    QCOMPARE(field(db.file(), QStringLiteral("markaz_name")).toString(), QStringLiteral("Clinic"));
    // "1" in the combo without leaving it: the word box is empty, so the code is 0.
    QCOMPARE(field(db.file(), QStringLiteral("code_kind_markaz")).toInt(), 0);
    // Empty boxes store empty texts, not Null.
    QVERIFY(!field(db.file(), QStringLiteral("ostan")).isNull());
    QCOMPARE(field(db.file(), QStringLiteral("ostan")).toString(), QString());
    // A second save on the same window must update the row it added, not insert another.
    w->Command6_Click();
    QCOMPARE(rows(db.file()), 1);
    QVERIFY(platform::Messages::shown().isEmpty());
    closeWindow();
}

void TestSabetha::loadShowsFirstRowAndSaveOverwritesOnlyIt()
{
    TestDatabase db;
    // The two rows differ in every filled column and in kind, so the checks show which row was
    // loaded and which was written.
    insertRow(db.file(), QStringLiteral("first"), 2);
    insertRow(db.file(), QStringLiteral("second"), 1);
    auto* w = openWindow();
    QCOMPARE(w->Text2->text(), QStringLiteral("first"));
    QCOMPARE(w->Text3->text(), QStringLiteral("C-first"));
    QCOMPARE(w->Text7->text(), QStringLiteral("n first"));
    QCOMPARE(w->Text15->text(), QStringLiteral("c"));
    QCOMPARE(w->Text5->text(), QString());  // Null shows empty
    // A stored kind of 2 shows as "2" in the combo and as the dentist word in Text4.
    QCOMPARE(w->Combo1->Text(), QStringLiteral("2"));
    QCOMPARE(w->Text4->text(), kDentist);

    w->Text2->setText(QStringLiteral("changed"));
    w->text16->setText(QStringLiteral("province"));
    w->Command6_Click();

    QCOMPARE(rows(db.file()), 2);
    QCOMPARE(field(db.file(), QStringLiteral("markaz_name"), 0).toString(), QStringLiteral("changed"));
    QCOMPARE(field(db.file(), QStringLiteral("ostan"), 0).toString(), QStringLiteral("province"));
    QCOMPARE(field(db.file(), QStringLiteral("code_kind_markaz"), 0).toInt(), 2);
    QCOMPARE(field(db.file(), QStringLiteral("markaz_name"), 1).toString(), QStringLiteral("second"));
    // The second row is untouched: its ostan, never written, is still Null.
    QVERIFY(field(db.file(), QStringLiteral("ostan"), 1).isNull());
    closeWindow();
}

void TestSabetha::kindOutsideOneAndTwoLoadsAsZero_data()
{
    // A stored 5, Null or 0 all load as combo "0" with an empty word. The save then writes 0,
    // never Null.
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("5") << QVariant(5);
    QTest::newRow("Null") << QVariant();
    QTest::newRow("0") << QVariant(0);
}

void TestSabetha::kindOutsideOneAndTwoLoadsAsZero()
{
    QFETCH(QVariant, stored);
    TestDatabase db;
    insertRow(db.file(), QStringLiteral("x"), stored);
    auto* w = openWindow();
    QCOMPARE(w->Combo1->Text(), QStringLiteral("0"));
    QCOMPARE(w->Text4->text(), QString());
    w->Command6_Click();
    QCOMPARE(field(db.file(), QStringLiteral("code_kind_markaz")).toInt(), 0);
    QVERIFY(!field(db.file(), QStringLiteral("code_kind_markaz")).isNull());
    closeWindow();
}

void TestSabetha::leavingComboSetsWordAndSave_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("saved");
    QTest::newRow("1") << "1" << kPhysician << 1;
    QTest::newRow("2") << "2" << kDentist << 2;
    QTest::newRow("0") << "0" << kDentist << 2;
    QTest::newRow("9") << "9" << kDentist << 2;
}

void TestSabetha::leavingComboSetsWordAndSave()
{
    QFETCH(QString, combo);
    QFETCH(QString, word);
    QFETCH(int, saved);
    TestDatabase db;
    auto* w = openWindow();
    w->Combo1->setText(combo);
    bool cancel = false;
    // Emits the same signal that leaving the combo raises. Any text is accepted (cancel stays
    // false) and turned into a word: "0" and "9" become the dentist word and save as 2.
    emit w->Combo1->Validate(cancel);
    QVERIFY(!cancel);
    QCOMPARE(w->Text4->text(), word);
    w->Command6_Click();
    QCOMPARE(field(db.file(), QStringLiteral("code_kind_markaz")).toInt(), saved);
    closeWindow();
}

// The centre kind's combo is a number box: what a paste or an input method brings it (at the
// combo, the focus widget) is read as a number or not taken; leaving it, then the save.
void TestSabetha::centreKindPastedIsANumber_data()
{
    using text_arrival::Way;
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("saved");
    // U+200F is the right-to-left mark.
    const QString rlm = QStringLiteral("\u200F");
    // Each of the three ways gets the same four rows, twelve in all. A Persian digit with CR LF,
    // or a digit between marks, becomes "2". A date or letters are not taken, and the combo keeps
    // its "1".
    const std::pair<Way, const char*> ways[] = {
        {Way::CtrlV, "Ctrl+V"}, {Way::ShiftInsert, "Shift+Insert"}, {Way::Commit, "input method commit"}};
    for (const auto& [way, name] : ways) {
        // Rows are named "way, case" so a failure names both.
        auto row = [&](const char* what) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), QLatin1String(what))));
        };
        row("Persian digit and CR LF") << int(way) << QStringLiteral("۲\r\n") << QStringLiteral("2") << 2;
        row("digit between marks") << int(way) << rlm + QStringLiteral("2") + rlm << QStringLiteral("2") << 2;
        row("a date") << int(way) << QStringLiteral("1405/09/02") << QStringLiteral("1") << 1;
        row("letters") << int(way) << QStringLiteral("abc") << QStringLiteral("1") << 1;
    }
}

void TestSabetha::centreKindPastedIsANumber()
{
    QFETCH(int, way);
    QFETCH(QString, arriving);
    QFETCH(QString, combo);
    QFETCH(int, saved);
    TestDatabase db;
    // The window is shown and made active, because pasted and input-method text goes to the focus
    // widget.
    auto* w = platform::Forms::show<sabetha>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->Combo1->Text(), QStringLiteral("1"));
    w->Combo1->lineEdit()->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects the combo's "1", so the arriving text replaces it rather than joining it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    text_arrival::arrive(w->Combo1->lineEdit(), text_arrival::Way(way), arriving);
    QCOMPARE(w->Combo1->Text(), combo);
    // Tab leaves the combo, which is what fills Text4. A saved 1 means the physician word;
    // otherwise it is the dentist word.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!w->Combo1->hasFocus());
    QCOMPARE(w->Text4->text(), saved == 1 ? kPhysician : kDentist);
    w->Command6_Click();
    QCOMPARE(field(db.file(), QStringLiteral("code_kind_markaz")).toInt(), saved);
    closeWindow();
}

void TestSabetha::textsStoredAsTypedIncludingBlanks()
{
    TestDatabase db;
    auto* w = openWindow();
    w->Text2->setText(QStringLiteral("  name with blanks "));
    w->Text9->setText(QStringLiteral("O'Brien st. \"3\""));
    // The combo still shows "1" and is never left; the stored code comes from this word.
    w->Text4->setText(kPhysician);  // the word alone decides the code
    w->Command6_Click();
    QCOMPARE(field(db.file(), QStringLiteral("markaz_name")).toString(),
             QStringLiteral("  name with blanks "));
    QCOMPARE(field(db.file(), QStringLiteral("address")).toString(),
             QStringLiteral("O'Brien st. \"3\""));
    QCOMPARE(field(db.file(), QStringLiteral("code_kind_markaz")).toInt(), 1);
    closeWindow();

    // Reloaded as stored.
    w = openWindow();
    QCOMPARE(w->Text2->text(), QStringLiteral("  name with blanks "));
    // The combo's "1" here comes from the stored code 1, not from its design text.
    QCOMPARE(w->Combo1->Text(), QStringLiteral("1"));
    QCOMPARE(w->Text4->text(), kPhysician);
    closeWindow();
}

void TestSabetha::text1IsNotStored()
{
    TestDatabase db;
    auto* w = openWindow();
    // Text1 takes part in no save: reopened, it is empty again.
    w->Text1->setText(QStringLiteral("12345"));
    w->Command6_Click();
    closeWindow();
    w = openWindow();
    QCOMPARE(w->Text1->text(), QString());
    closeWindow();
}

void TestSabetha::saveShowsNoticeThatTimerHides()
{
    TestDatabase db;
    auto* w = openWindow();
    w->show();
    w->Command6_Click();
    QCOMPARE(w->Label42->text(), QStringLiteral("ذخيره شد"));
    QVERIFY(w->Label42->isVisible());
    QVERIFY(w->Timer1->isActive());
    QCOMPARE(w->Timer1->interval(), 100);

    // The timer slot is called directly, so the test does not wait for the 100 ms intervals.
    for (int i = 0; i < 6; ++i)
        w->Timer1_Timer();
    QVERIFY(w->Label42->isVisible());
    // A second save restarts the notice: ten more ticks from here.
    w->Command6_Click();
    // After the restart, nine ticks keep the notice visible, and its colour has passed 0xFFFFFF
    // and shows white.
    for (int i = 0; i < 9; ++i) {
        w->Timer1_Timer();
        QVERIFY2(w->Label42->isVisible(), qPrintable(QString::number(i)));
    }
    QCOMPARE(w->Label42->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    // The tenth tick after the restart hides the notice, stops the timer and resets the colour
    // number.
    w->Timer1_Timer();
    QVERIFY(!w->Label42->isVisible());
    QVERIFY(!w->Timer1->isActive());
    QCOMPARE(w->notice().colourNumber(), 16761024);
    closeWindow();
}

void TestSabetha::noticeMovesNoControl()
{
    // As the program shows it: right to left, the Persian fonts.
    platform::applyPersianLook(*qApp);
    TestDatabase db;
    auto* w = platform::Forms::show<sabetha>();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Focus goes to the button before the first picture, so clicking it later moves no focus and
    // the pictures can differ only by the notice.
    w->Command6->setFocus();
    QCoreApplication::processEvents();
    const QMap<QString, QRect> before = placesOf(w);
    const QImage pictureBefore = w->grab().toImage();

    // A real mouse click, so the notice appears through the button's signal rather than a direct
    // call.
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(w->Label42->isVisible());
    QCOMPARE(w->Label42->text(), QStringLiteral("ذخيره شد"));
    const QImage pictureShown = w->grab().toImage();
    QStringList faults = moved(before, placesOf(w));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("notice shown:\n") + faults.join(QLatin1Char('\n'))));
    // The notice stays inside the window's bottom row, beside the button.
    const QRect notice(w->Label42->mapTo(w, QPoint()), w->Label42->size());
    QVERIFY(QRect(QPoint(), w->size()).contains(notice));

    // The notice's ten ticks, as the timer gives them.
    w->Timer1->stop();
    for (int i = 0; i < 10; ++i)
        w->Timer1_Timer();
    QVERIFY(!w->Label42->isVisible());
    QCoreApplication::processEvents();
    faults = moved(before, placesOf(w));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("notice hidden:\n") + faults.join(QLatin1Char('\n'))));
    // Once hidden, the window looks as it did before the save.
    QCOMPARE(w->grab().toImage(), pictureBefore);
    // If the variable names a directory, both pictures are saved there for inspection; the result
    // of the test does not depend on it.
    const QString shots = qEnvironmentVariable("CLINIC_ENTRY_SHOTS");
    if (!shots.isEmpty()) {
        pictureBefore.save(QDir(shots).filePath(QStringLiteral("sabetha-before.png")));
        pictureShown.save(QDir(shots).filePath(QStringLiteral("sabetha-notice.png")));
    }
    closeWindow();
}

void TestSabetha::centreKindShowsTwoDigits()
{
    platform::applyPersianLook(*qApp);
    TestDatabase db;
    auto* w = platform::Forms::show<sabetha>();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The Persian look is applied first, so the width measured is the one the program shows.
    w->Combo1->setFocus();
    w->Combo1->lineEdit()->selectAll();
    QTest::keyClicks(w->Combo1->lineEdit(), QStringLiteral("02"));
    QCOMPARE(w->Combo1->Text(), QStringLiteral("02"));
    // The whole of "02" fits the edit field, beside the list's arrow (two pixels of margin each side).
    QLineEdit* edit = w->Combo1->lineEdit();
    // The room is the edit's contents width less its text margins and two pixels on each side; for
    // example, 30 − 0 − 0 − 4 leaves 26 pixels for "02".
    const int room = edit->contentsRect().width() - edit->textMargins().left() - edit->textMargins().right() - 4;
    const int needs = edit->fontMetrics().horizontalAdvance(QStringLiteral("02"));
    QVERIFY2(needs <= room, qPrintable(QStringLiteral("needs %1 px, has %2").arg(needs).arg(room)));
    closeWindow();
}

void TestSabetha::typedPersianTextIsSaved()
{
    TestDatabase db;
    auto* w = openWindow();
    w->show();
    w->Text2->setFocus();
    const QString name = QStringLiteral("مطب فیزیوتراپی");
    // The Persian name arrives keystroke by keystroke, as a clerk types it, and must be saved
    // unchanged.
    typeText(w->Text2, name);
    QCOMPARE(w->Text2->text(), name);
    w->Command6_Click();
    QCOMPARE(field(db.file(), QStringLiteral("markaz_name")).toString(), name);
    closeWindow();
}

// The centre-kind word typed into its box, as a clerk types it: with a blank, the half-space
// key or the other kaf, it is the word, and the save stores its code.
void TestSabetha::centreKindWordTypedIsATitle_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("saved");
    QTest::newRow("physician, blank after") << kPhysician + QLatin1Char(' ') << 1;
    QTest::newRow("physician, half-space after") << kPhysician + QChar(0x200C) << 1;
    // This spelling uses the Arabic kaf (U+0643) in place of the Persian one and still counts as
    // the physician word.
    QTest::newRow("physician, Arabic kaf") << QStringLiteral("پزشك") << 1;
    QTest::newRow("dentist, blank before") << QLatin1Char(' ') + kDentist << 2;
    // A longer word that starts with the physician word is a different word and saves as 0.
    QTest::newRow("another word") << QStringLiteral("پزشکی") << 0;
}

void TestSabetha::centreKindWordTypedIsATitle()
{
    QFETCH(QString, typed);
    QFETCH(int, saved);
    TestDatabase db;
    auto* w = openWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->Text4->setFocus(Qt::MouseFocusReason);
    // Ctrl+A selects whatever Text4 holds, so the typed text replaces it.
    QTest::keyClick(w->Text4, Qt::Key_A, Qt::ControlModifier);
    typeText(QApplication::focusWidget(), typed);
    QCOMPARE(w->Text4->text(), typed);
    w->Command6_Click();
    QCOMPARE(field(db.file(), QStringLiteral("code_kind_markaz")).toInt(), saved);
    closeWindow();
}

void TestSabetha::databaseErrorIsReportedNotFatal()
{
    TestDatabase db;
    auto* w = openWindow();
    {
        clinic::Connection c(db.file());
        c.exec(QStringLiteral("DROP TABLE sabetha"));
    }
    w->Text2->setText(QStringLiteral("kept"));
    w->Command6_Click();
    // The one message shown is the method name followed by the Persian error text; the failure is
    // reported, not fatal.
    QCOMPARE(platform::Messages::shown(), QStringList{QStringLiteral("Command6_Click") +
                                                      QStringLiteral("خطا در ")});
    // A failed save leaves the typed text in place, does not start the timer and keeps the notice
    // hidden.
    QCOMPARE(w->Text2->text(), QStringLiteral("kept"));
    QVERIFY(!w->Timer1->isActive());
    QVERIFY(w->Label42->isHidden());
    closeWindow();
}

void TestSabetha::loginReadsTheSavedName()
{
    TestDatabase db;
    auto* w = openWindow();
    w->Text2->setText(QStringLiteral("مطب سلامت"));
    w->Command6_Click();
    clinic::Connection c(db.file());
    // value_or turns a missing name into empty text, so the comparison fails rather than the call.
    QCOMPARE(LoginCheck::clinicName(c).value_or(QString()), QStringLiteral("مطب سلامت"));
    closeWindow();
}

QTEST_MAIN(TestSabetha)
#include "test_sabetha.moc"
