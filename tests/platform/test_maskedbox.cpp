/*
 * Tests the masked date and time box: what Text() reads for each mask, how written, typed, pasted
 * and committed text fills it, when its Change signal fires, where the caret lands, and how undo,
 * redo and Backspace step through typed keys. Most tests pair a _data slot that adds rows with a
 * slot that fetches them. Tests that send keys through the window system build a ShownBox, whose
 * window is shown and active, and feed it with typeKeys, which sends each key to whatever widget
 * has the focus at that moment. Paste, drop and commit rows go through text_arrival, which also
 * says when a way is unavailable and the row is skipped. Many tests compare Text() with
 * displayText(), because the two can differ while keys are still being typed.
 */
#include <QtTest>

#include <QSignalSpy>

#include "../app/box_contents.h"
#include "platform/maskedbox.h"
#include "text_arrival.h"

using platform::MaskEdBox;

namespace {

// A box with `mask` in a window of its own, shown, with the focus.
struct ShownBox {
    // Owns both boxes as children, so destroying the struct deletes them; it is declared first so
    // it exists before the member initializers take its address.
    QWidget window;
    // A second box that tests move the focus to, so that leaving the masked box and entering it
    // again is a real focus change.
    QLineEdit* other = new QLineEdit(&window);
    // Moved down to y 40 in the constructor so it does not sit under the other box at the window's
    // origin, where a click would land on both.
    MaskEdBox* box = new MaskEdBox(&window);
    explicit ShownBox(const QString& mask)
    {
        box->move(0, 40);
        box->resize(160, 30);
        box->setMask(mask);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        // Focus is set with the mouse reason; tests that need a keyboard entry set it again later
        // with Qt::TabFocusReason.
        box->setFocus(Qt::MouseFocusReason);
    }
};

// Each character a key to the focus widget, as the window system sends it.
void typeKeys(QWidget* box, const QString& keys, QStringList* shown = nullptr)
{
    // Taken as UCS-4 so each character, even one outside the basic plane, is exactly one key
    // event.
    for (const char32_t c : keys.toUcs4()) {
        // Read again for every key, so keys follow the focus if it moves part way; falls back to
        // the box when no widget has the focus.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        // A newline goes as Return; every other character goes as Key_unknown carrying only its
        // text, so the box reacts to the character and not to a key code.
        if (c == U'\n')
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
        // After each key the shown text is recorded, so typedAsPasted can check every state the
        // box passed through on the way.
        if (shown)
            *shown << static_cast<QLineEdit*>(box)->displayText();
    }
}

}  // namespace

// Qt Test runs each private slot as a test; a slot's _data partner adds named rows that the slot
// reads back with QFETCH, one run per row.
class TestMaskedBox : public QObject {
    Q_OBJECT
private slots:
    void emptyReadsAsBareMask_data();
    void emptyReadsAsBareMask();
    void typingFillsLeftToRight_data();
    void typingFillsLeftToRight();
    void setTextForms_data();
    void setTextForms();
    void persianDigitsTyped();
    void clearingByMaskOffAndOn();
    void withoutMaskIsPlainText();
    void changeFiresOnRealChangesOnly();
    void laidOutLeftToRightInRtlWindow();
    void enterStillReportedWhenPartlyTyped();
    void backspaceLeavesPrompt();
    void focusByCodeStartsAtFirstEmptyPlace_data();
    void focusByCodeStartsAtFirstEmptyPlace();
    void timeArrivesWhole_data();
    void timeArrivesWhole();
    void typedAsPasted_data();
    void typedAsPasted();
    void everyContentTypedAsPasted_data();
    void everyContentTypedAsPasted();
    void eachKeyOneUndoStep();
    void typingGoesOnAfterUndoAndRedo_data();
    void typingGoesOnAfterUndoAndRedo();
    void backspaceTakesTheLastKeyBack();
    void inputMethodCommitsAreKeys();
    void emptyBoxFillsItsFirstPlaceWhereverClicked_data();
    void emptyBoxFillsItsFirstPlaceWhereverClicked();
};

void TestMaskedBox::emptyReadsAsBareMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("empty");
    // Each '#' place reads as '_' and each separator stays, so an empty box never reads as an
    // empty string.
    QTest::newRow("short date") << QStringLiteral("##/##/##") << QStringLiteral("__/__/__");
    QTest::newRow("long date") << QStringLiteral("####/##/##") << QStringLiteral("____/__/__");
}

void TestMaskedBox::emptyReadsAsBareMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, empty);
    MaskEdBox box;
    box.setMask(mask);
    QCOMPARE(box.Text(), empty);
    QCOMPARE(box.Mask(), mask);
    // Emptying by code gives back the bare mask, not "".
    box.setText(QString());
    QCOMPARE(box.Text(), empty);
}

void TestMaskedBox::typingFillsLeftToRight_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Digits fill the '#' places from the left and skip the separator: "120" gives 12, then 0 in
    // the month's first place.
    QTest::newRow("partial") << QStringLiteral("##/##/##") << QStringLiteral("120") << QStringLiteral("12/0_/__");
    QTest::newRow("full") << QStringLiteral("##/##/##") << QStringLiteral("991231") << QStringLiteral("99/12/31");
    QTest::newRow("separators typed too") << QStringLiteral("##/##/##") << QStringLiteral("01/02/03")
                                          << QStringLiteral("01/02/03");
    // Keys that make no date leave the box as they found it, as the same characters pasted.
    QTest::newRow("too many digits: no date") << QStringLiteral("##/##/##") << QStringLiteral("12345678")
                                              << QStringLiteral("__/__/__");
    // The letter leaves the box as it was; no partial "1_" is kept.
    QTest::newRow("a letter among the digits: no date") << QStringLiteral("##/##/##") << QStringLiteral("1a2")
                                                         << QStringLiteral("__/__/__");
    QTest::newRow("year only") << QStringLiteral("####/##/##") << QStringLiteral("1402")
                               << QStringLiteral("1402/__/__");
}

void TestMaskedBox::typingFillsLeftToRight()
{
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // Fresh box, and a box emptied by code after holding a full date.
    MaskEdBox box;
    box.setMask(mask);
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.Text(), expected);

    // Ten digits are set and then cleared first, so the second typing proves a box emptied by code
    // keeps nothing of the old date.
    box.setText(QStringLiteral("1234567890"));
    box.setText(QString());
    QTest::keyClicks(&box, typed);
    QCOMPARE(box.Text(), expected);
}

void TestMaskedBox::setTextForms_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits only") << QStringLiteral("##/##/##") << QStringLiteral("120131") << QStringLiteral("12/01/31");
    QTest::newRow("formatted") << QStringLiteral("##/##/##") << QStringLiteral("12/01/31") << QStringLiteral("12/01/31");
    QTest::newRow("partly filled") << QStringLiteral("##/##/##") << QStringLiteral("12/0_/__") << QStringLiteral("12/0_/__");
    QTest::newRow("bare mask") << QStringLiteral("##/##/##") << QStringLiteral("__/__/__") << QStringLiteral("__/__/__");
    // Persian digits written by code are stored as their ASCII digits.
    QTest::newRow("persian digits") << QStringLiteral("##/##/##") << QString::fromUtf8("۱۲/۰۱/۳۱")
                                    << QStringLiteral("12/01/31");
    QTest::newRow("long date digits") << QStringLiteral("####/##/##") << QStringLiteral("14020115")
                                      << QStringLiteral("1402/01/15");
    QTest::newRow("long date formatted") << QStringLiteral("####/##/##") << QStringLiteral("1402/01/15")
                                         << QStringLiteral("1402/01/15");
}

void TestMaskedBox::setTextForms()
{
    QFETCH(QString, mask);
    QFETCH(QString, written);
    QFETCH(QString, expected);
    MaskEdBox box;
    box.setMask(mask);
    box.setText(written);
    QCOMPARE(box.Text(), expected);
}

void TestMaskedBox::persianDigitsTyped()
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    // Two Persian digits then an Arabic-Indic zero; each is read as its ASCII digit, so both digit
    // sets count as digits.
    for (QChar ch : QString::fromUtf8("۱۴٠"))
        QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QCOMPARE(box.Text(), QStringLiteral("14/0_/__"));
}

void TestMaskedBox::clearingByMaskOffAndOn()
{
    // How the windows empty a date box: mask off, text emptied, mask back on.
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    box.setText(QStringLiteral("02/03/04"));
    // With the mask off, the formatted date stays as it is, separators included.
    box.setMask(QString());
    QCOMPARE(box.Text(), QStringLiteral("02/03/04"));
    box.setText(QString());
    box.setMask(QStringLiteral("##/##/##"));
    QCOMPARE(box.Text(), QStringLiteral("__/__/__"));
    // A stored text that fits no mask is shown unmasked as it is.
    box.setMask(QString());
    // A text set while unmasked is read back literally, even in a shape no mask here would take.
    box.setText(QStringLiteral("1402/1/5"));
    QCOMPARE(box.Text(), QStringLiteral("1402/1/5"));
}

void TestMaskedBox::withoutMaskIsPlainText()
{
    MaskEdBox box;
    QCOMPARE(box.Text(), QString());
    // With no mask, '_' is an ordinary character and is read back unchanged.
    box.setText(QStringLiteral("free text_"));
    QCOMPARE(box.Text(), QStringLiteral("free text_"));
}

void TestMaskedBox::changeFiresOnRealChangesOnly()
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    QSignalSpy spy(&box, &MaskEdBox::Change);
    // Counts traced: "010203" is a new text (1); "01/02/03" is the same date in another form
    // (still 1); typing 9 over the first digit (2); emptying to the bare mask (3); setting the
    // bare mask again changes nothing (still 3).
    box.setText(QStringLiteral("010203"));
    QCOMPARE(spy.count(), 1);
    box.setText(QStringLiteral("01/02/03"));   // same text again
    QCOMPARE(spy.count(), 1);
    box.setCursorPosition(0);
    QTest::keyClick(&box, Qt::Key_9);          // overwrites the first digit
    QCOMPARE(box.Text(), QStringLiteral("91/02/03"));
    QCOMPARE(spy.count(), 2);
    box.setText(QString());
    QCOMPARE(spy.count(), 3);
    box.setText(QStringLiteral("__/__/__"));
    QCOMPARE(spy.count(), 3);
}

void TestMaskedBox::laidOutLeftToRightInRtlWindow()
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *box = new MaskEdBox(&window);
    box->setMask(QStringLiteral("##/##/##"));
    // Checked after setMask: the masked box is left to right even though its parent is right to
    // left.
    QCOMPARE(box->layoutDirection(), Qt::LeftToRight);
}

void TestMaskedBox::enterStillReportedWhenPartlyTyped()
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    // A plain QLineEdit with an input mask emits returnPressed only for complete input; here
    // "14/__/__" is incomplete and the signal must still fire once.
    QSignalSpy spy(&box, &QLineEdit::returnPressed);
    QTest::keyClicks(&box, QStringLiteral("14"));
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(spy.count(), 1);
}

void TestMaskedBox::backspaceLeavesPrompt()
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/##"));
    box.setText(QStringLiteral("12/34/56"));
    // Position 8 is after the last digit of "12/34/56".
    box.setCursorPosition(8);
    QTest::keyClick(&box, Qt::Key_Backspace);
    // Backspace puts the prompt back in the emptied place and leaves the separators.
    QCOMPARE(box.Text(), QStringLiteral("12/34/5_"));
}

void TestMaskedBox::focusByCodeStartsAtFirstEmptyPlace_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Traced: "12/0_/__" with 7 gives "12/07/__", so the key lands in the first empty place, not
    // at the end where the caret was put.
    QTest::newRow("partly typed: goes on") << QStringLiteral("12/0_/__") << QStringLiteral("12/07/__");
    // A full box is typed over from its first place: 7 replaces the leading 1.
    QTest::newRow("full: overwrites from the start") << QStringLiteral("12/03/04") << QStringLiteral("72/03/04");
    QTest::newRow("empty") << QStringLiteral("__/__/__") << QStringLiteral("7_/__/__");
}

void TestMaskedBox::focusByCodeStartsAtFirstEmptyPlace()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *box = new MaskEdBox(&window);
    box->move(0, 40);
    box->setMask(QStringLiteral("##/##/##"));
    box->setText(before);
    // The caret is put at the end first, so the rows show that the focus change moves it rather
    // than typing starting there anyway.
    box->setCursorPosition(box->text().size());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus goes to the other box first so the box's own setFocus below is a real change of focus
    // by code, with the default reason.
    other->setFocus();
    box->setFocus();
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_7);
    QCOMPARE(box->Text(), after);
}

// The visit list's time box: a time arriving whole ("9:30", a date and time copied from a
// spreadsheet) takes the whole box in the mask's shape, wherever the caret stands, or nothing
// changes; never "14:05" of a date nor "9_:30". Typed key by key, the mask fills as ever.
void TestMaskedBox::timeArrivesWhole_data()
{
    using text_arrival::Way;
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("after");
    // kAllWays pairs each way with its row name; only the four ways that hand the box a whole
    // string at once get these rows.
    for (const auto& [way, name] : text_arrival::kAllWays) {
        if (way != Way::CtrlV && way != Way::MiddleClick && way != Way::Drop && way != Way::Commit)
            continue;
        // A one-digit hour is padded: "9:30" becomes 09:30.
        QTest::addRow("%s, one-digit hour", name) << int(way) << QString() << "9:30" << "09:30";
        QTest::addRow("%s, persian digits", name) << int(way) << QString() << "۰۹:۳۰" << "09:30";
        QTest::addRow("%s, over a time held", name) << int(way) << "0800" << "09:30" << "09:30";
        // Only the time part of a date and time is taken.
        QTest::addRow("%s, a date and time", name) << int(way) << QString() << "1405/09/02 10:30" << "10:30";
        // A date with no time leaves the held "0800", read as 08:00.
        QTest::addRow("%s, a date alone: nothing", name) << int(way) << "0800" << "1405/09/02" << "08:00";
        // Minutes need two digits; "14:5" leaves the empty box unchanged.
        QTest::addRow("%s, one-digit minutes: nothing", name) << int(way) << QString() << "14:5" << "__:__";
    }
    // Typed rows are added once each, outside the loop over ways.
    QTest::newRow("typed, four digits") << int(Way::Typed) << QString() << "0930" << "09:30";
    QTest::newRow("typed, persian digits and the colon") << int(Way::Typed) << QString() << "۱۰:۳۰" << "10:30";
}

void TestMaskedBox::timeArrivesWhole()
{
    QFETCH(int, way);
    QFETCH(QString, held);
    QFETCH(QString, arriving);
    QFETCH(QString, after);
    // A way the platform cannot produce, such as middle-click selection pasting away from X, skips
    // the row instead of failing it.
    if (!text_arrival::possible(text_arrival::Way(way)))
        QSKIP("no selection to paste on this platform: run under X");
    MaskEdBox box;
    box.setMask(QStringLiteral("##:##"));
    box.setText(held);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The caret is at 0 in an empty box, and at 3, just after the colon of a held time, otherwise,
    // so a whole time must replace the box wherever the caret stands.
    box.setCursorPosition(held.isEmpty() ? 0 : 3);
    text_arrival::arrive(&box, text_arrival::Way(way), arriving);
    QCOMPARE(box.Text(), after);
}

// Keys typed one by one end as the same characters pasted: the box's one reader reads the keys
// typed since it was entered as a whole. On the way the box never shows a whole date other than
// the one the keys end as ("140509" of "14050924" shows 05/09, never 14/05/09); leaving the box
// shows the value Text() gave while typing.
void TestMaskedBox::typedAsPasted_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    const QString shortDate = QStringLiteral("##/##/##"), longDate = QStringLiteral("####/##/##");
    // A four-digit year in the short mask keeps its last two digits: 1405 gives 05.
    QTest::newRow("four-digit year") << shortDate << "1405/09/24" << "05/09/24";
    QTest::newRow("four-digit year, persian digits") << shortDate << "۱۴۰۵/۰۹/۲۴" << "05/09/24";
    QTest::newRow("four-digit year, arabic-indic digits") << shortDate << "١٤٠٥/٠٩/٢٤" << "05/09/24";
    QTest::newRow("eight digits") << shortDate << "14050924" << "05/09/24";
    QTest::newRow("eight persian digits") << shortDate << "۱۴۰۵۰۹۲۴" << "05/09/24";
    QTest::newRow("six digits") << shortDate << "050924" << "05/09/24";
    QTest::newRow("two-digit year with slashes") << shortDate << "05/09/24" << "05/09/24";
    QTest::newRow("one-digit month and day") << shortDate << "1405/9/2" << "05/09/02";
    QTest::newRow("the last day's one digit, no more keys") << shortDate << "05/09/2" << "05/09/02";
    // With no key after them, these six digits read as a two-digit year, month and day; in the
    // "eight digits" row the same six are the start of 1405.
    QTest::newRow("six digits that begin a four-digit year, no more keys") << shortDate << "140509"
                                                                           << "14/05/09";
    QTest::newRow("blanks between the parts") << shortDate << "1405 09 24" << "05/09/24";
    QTest::newRow("blanks around the slashes") << shortDate << "۱۴۰۵ / ۰۹ / ۲۴" << "05/09/24";
    QTest::newRow("the solar-year word glued") << shortDate << "۱۴۰۵/۰۹/۰۲ه.ش" << "05/09/02";
    QTest::newRow("its short word glued") << shortDate << "۱۴۰۵/۰۹/۰۲ش" << "05/09/02";
    QTest::newRow("the solar-year word after a blank") << shortDate << "۱۴۰۵/۰۹/۰۲ ه.ش" << "05/09/02";
    QTest::newRow("a time after it") << shortDate << "1405/09/02 10:30" << "05/09/02";
    // A dash-separated date and a bare time both leave the date box empty.
    QTest::newRow("a gregorian date: nothing") << shortDate << "2026-12-16" << "__/__/__";
    QTest::newRow("a time: nothing") << shortDate << "9:30" << "__/__/__";
    QTest::newRow("long, four-digit year") << longDate << "۱۴۰۵/۰۹/۲۴" << "1405/09/24";
    QTest::newRow("long, eight digits") << longDate << "۱۴۰۶۱۲۲۹" << "1406/12/29";
    QTest::newRow("long, the word glued") << longDate << "1405/9/2ش" << "1405/09/02";
    QTest::newRow("long, a two-digit year: nothing") << longDate << "05/09/24" << "____/__/__";
    // The '1' is a fixed character of the mask; the full four-digit year is still accepted,
    // whether typed or written with slashes.
    QTest::newRow("fixed first digit") << "1###/##/##" << "14061229" << "1406/12/29";
    QTest::newRow("fixed first digit, persian and slashes") << "1###/##/##" << "۱۴۰۶/۱۲/۲۹" << "1406/12/29";
    QTest::newRow("time, one-digit hour") << "##:##" << "9:30" << "09:30";
    QTest::newRow("time, persian digits") << "##:##" << "۹:۳۰" << "09:30";
    QTest::newRow("time, four digits") << "##:##" << "0930" << "09:30";
}

void TestMaskedBox::typedAsPasted()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, value);
    ShownBox typed(mask);
    QVERIFY(QTest::qWaitForWindowActive(&typed.window));
    QStringList shown;
    typeKeys(typed.box, keys, &shown);
    // Every state recorded on the way must still hold a prompt, unless it already is the final
    // value, so no other whole date was shown.
    QCOMPARE(typed.box->Text(), value);
    for (const QString& s : std::as_const(shown))
        QVERIFY2(s.contains(MaskEdBox::promptChar()) || s == value,
                 qPrintable(QStringLiteral("on the way: %1").arg(s)));
    // Leaving the box must keep Text() and make the shown text agree with it, because mid-typing
    // they can differ ("05/09/__" shown while Text() is 14/05/09).
    typed.other->setFocus();
    QCOMPARE(typed.box->Text(), value);
    QCOMPARE(typed.box->displayText(), value);

    ShownBox pasted(mask);
    // The same keys as one clipboard string, pasted with Ctrl+V into a fresh box, must read the
    // same.
    QApplication::clipboard()->setText(keys);
    QTest::keyClick(pasted.box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pasted.box->Text(), value);
}

// Every content the box walk copies into boxes, typed key by key into each kind of masked box,
// gives what it gives pasted: the same value, or the box as it was.
void TestMaskedBox::everyContentTypedAsPasted_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("arriving");
    // Every mask is crossed with every content in box_contents, so each content is tried in each
    // kind of masked box.
    for (const char* mask : {"##/##/##", "####/##/##", "1###/##/##", "##:##"})
        for (const box_contents::Content& c : box_contents::contents())
            QTest::addRow("%s, %s", mask, c.name) << QString::fromLatin1(mask) << c.arriving;
}

void TestMaskedBox::everyContentTypedAsPasted()
{
    QFETCH(QString, mask);
    QFETCH(QString, arriving);
    ShownBox pasted(mask);
    QVERIFY(QTest::qWaitForWindowActive(&pasted.window));
    QApplication::clipboard()->setText(arriving);
    // Pasted first; the typed box below is compared with whatever the paste gave, even when that
    // is the box unchanged.
    QTest::keyClick(pasted.box, Qt::Key_V, Qt::ControlModifier);

    ShownBox typed(mask);
    QVERIFY(QTest::qWaitForWindowActive(&typed.window));
    typeKeys(typed.box, arriving);
    QCOMPARE(typed.box->Text(), pasted.box->Text());
    typed.other->setFocus();
    // Compared again after leaving, when the typed box settles what it shows.
    QCOMPARE(typed.box->Text(), pasted.box->Text());
}

// Each key is one undo step: undone one by one, the box shows what it showed before each key,
// and means what the keys before it meant, back to the empty box; redone, what it showed and
// meant after each.
void TestMaskedBox::eachKeyOneUndoStep()
{
    ShownBox b(QStringLiteral("##/##/##"));
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    const QString keys = QStringLiteral("۱۴۰۵/۰۹/۲۴");
    // Each state pairs what is shown with what Text() reads, starting from the empty box.
    QList<std::pair<QString, QString>> states{{b.box->displayText(), b.box->Text()}};
    for (const QChar c : keys) {
        typeKeys(b.box, QString(c));
        states.append({b.box->displayText(), b.box->Text()});
    }
    // The keys spell 1405/09/24, shown as the two-digit year form.
    QCOMPARE(states.last().first, QStringLiteral("05/09/24"));
    // A key that changes nothing shown ("/" after the month) is no step: its undo takes back
    // the key before it too.
    for (qsizetype i = states.size() - 1; i > 0; --i)
        if (states.at(i).first == states.at(i - 1).first)
            states.removeAt(i - 1);
    // Undo walks back from the last kept state; each Ctrl+Z must give both the shown text and the
    // reading of the state before it.
    for (qsizetype i = states.size() - 1; i > 0; --i) {
        QTest::keySequence(b.box, QKeySequence::Undo);
        QCOMPARE(b.box->displayText(), states.at(i - 1).first);
        QCOMPARE(b.box->Text(), states.at(i - 1).second);
    }
    // Redo then walks forward over the same list to the last state.
    for (qsizetype i = 1; i < states.size(); ++i) {
        QTest::keySequence(b.box, QKeySequence::Redo);
        QCOMPARE(b.box->displayText(), states.at(i).first);
        QCOMPARE(b.box->Text(), states.at(i).second);
    }
}

void TestMaskedBox::typingGoesOnAfterUndoAndRedo_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("start");   // the box before the keys ("" empty)
    QTest::addColumn<bool>("selectAll");  // Ctrl+A before the keys
    // In "14050925<<24" two Ctrl+Z take back 2 and 5 before 2 and 4 are typed.
    QTest::addColumn<QString>("keys");    // each "<" one Ctrl+Z, each ">" one Ctrl+Shift+Z, "|" Tab and back
    QTest::addColumn<QString>("shownAfterUndo");  // what the box shows after the first Ctrl+Z
    QTest::addColumn<QString>("value");
    const QString shortDate = QStringLiteral("##/##/##");
    // Traced: after 1405/09/25 one undo takes back the 5, showing "05/09/2_"; typing 4 then gives
    // 05/09/24.
    QTest::newRow("the day's digit undone, another typed")
        << shortDate << QString() << false << "۱۴۰۵/۰۹/۲۵<۴" << "05/09/2_" << "05/09/24";
    QTest::newRow("the year's last digit undone, typed again")
        << shortDate << QString() << false << "۱۴۰۵<۵/۰۹/۲۴" << "14/0_/__" << "05/09/24";
    QTest::newRow("two undone, two typed") << shortDate << QString() << false << "14050925<<24" << "05/09/2_"
                                           << "05/09/24";
    QTest::newRow("undone and redone, then on") << shortDate << QString() << false << "1405<<>>/09/24" << "14/0_/__"
                                                << "05/09/24";
    QTest::newRow("over a whole date selected") << shortDate << "03/01/15" << true << "۱۴۰۵/۰۹/۲۵<۴" << "05/09/2_"
                                                << "05/09/24";
    // The box is entered by Tab and typed over from its start; after undoing the last key its
    // place shows the old date's 7 again, giving "05/09/27".
    QTest::newRow("over a whole date from its start") << shortDate << "03/01/17" << false << "14050925<4"
                                                      << "05/09/27" << "05/09/24";
    // The keys 140509, then Tab away and back; the first undo after returning must show
    // "05/09/__".
    QTest::newRow("after leaving the box") << shortDate << QString() << false << "140509|<24" << "05/09/__"
                                           << "05/09/24";
    QTest::newRow("validity") << "####/##/##" << QString() << false << "۱۴۰۶۱۲۲۸<۹" << "1406/12/2_"
                              << "1406/12/29";
    QTest::newRow("time") << "##:##" << QString() << false << "9:35<0" << "09:3_" << "09:30";
}

void TestMaskedBox::typingGoesOnAfterUndoAndRedo()
{
    QFETCH(QString, mask);
    QFETCH(QString, start);
    QFETCH(bool, selectAll);
    QFETCH(QString, keys);
    QFETCH(QString, shownAfterUndo);
    QFETCH(QString, value);
    ShownBox b(mask);
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    if (!start.isEmpty()) {
        b.box->setText(start);
        b.other->setFocus();
        b.box->setFocus(Qt::TabFocusReason);
    }
    if (selectAll)
        QTest::keySequence(QApplication::focusWidget(), QKeySequence::SelectAll);
    bool undone = false;
    for (const QChar c : keys) {
        QWidget* focus = QApplication::focusWidget();
        const QString before = b.box->displayText();
        if (c == u'<' || c == u'>') {
            QTest::keySequence(focus, c == u'<' ? QKeySequence::Undo : QKeySequence::Redo);
            // Every undo or redo must change what is shown and leave no selection: no empty step.
            QVERIFY2(b.box->displayText() != before, qPrintable(QStringLiteral("an empty step at %1").arg(before)));
            QVERIFY(!b.box->hasSelectedText());
            // exchange returns the old flag, so only the first undo is compared with
            // shownAfterUndo.
            if (!std::exchange(undone, true))
                QCOMPARE(b.box->displayText(), shownAfterUndo);
        } else if (c == u'|') {
            b.other->setFocus();
            b.box->setFocus(Qt::TabFocusReason);
        } else {
            typeKeys(b.box, QString(c));
            // On the way, as the keys typed straight: no whole date but the one they spell.
            if (undone && start.isEmpty())
                QVERIFY2(b.box->displayText().contains(MaskEdBox::promptChar()) || b.box->displayText() == value,
                         qPrintable(QStringLiteral("on the way: %1").arg(b.box->displayText())));
        }
    }
    QCOMPARE(b.box->Text(), value);
    b.other->setFocus();
    // After leaving, what is shown must be the value itself.
    QCOMPARE(b.box->displayText(), value);
}

void TestMaskedBox::backspaceTakesTheLastKeyBack()
{
    ShownBox b(QStringLiteral("##/##/##"));
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    typeKeys(b.box, QStringLiteral("140509"));
    // Six keys show "05/09/__", still open to a four-digit year, while Text() reads them as a
    // whole date.
    QCOMPARE(b.box->displayText(), QStringLiteral("05/09/__"));
    QCOMPARE(b.box->Text(), QStringLiteral("14/05/09"));
    // Backspace takes back the 9, leaving the keys 14050, read as 05/0_/__.
    QTest::keyClick(b.box, Qt::Key_Backspace);
    QCOMPARE(b.box->Text(), QStringLiteral("05/0_/__"));
    // The keys are now 14050923, read as 05/09/23.
    typeKeys(b.box, QStringLiteral("923"));
    QCOMPARE(b.box->Text(), QStringLiteral("05/09/23"));
    // A key that makes no date shows the box as before the keys; Backspace takes it back.
    typeKeys(b.box, QStringLiteral("1"));
    QCOMPARE(b.box->Text(), QStringLiteral("__/__/__"));
    QTest::keyClick(b.box, Qt::Key_Backspace);
    QCOMPARE(b.box->Text(), QStringLiteral("05/09/23"));
}

// An input method's commits of one character each are keys.
void TestMaskedBox::inputMethodCommitsAreKeys()
{
    ShownBox b(QStringLiteral("##/##/##"));
    QVERIFY(QTest::qWaitForWindowActive(&b.window));
    for (const QChar c : QStringLiteral("۱۴۰۵/۰۹/۲۴")) {
        // Only a commit string, with no preedit, so each event hands over exactly one character.
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(QApplication::focusWidget(), &commit);
        // The first digits must never be shown as a short date of their own, 14/05/0 followed by a
        // digit.
        QVERIFY(!b.box->displayText().startsWith(QLatin1String("14/05/0")));
    }
    QCOMPARE(b.box->Text(), QStringLiteral("05/09/24"));
}

// A click anywhere in an empty box, then keys: they fill it from its first place.
void TestMaskedBox::emptyBoxFillsItsFirstPlaceWhereverClicked_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    QTest::newRow("validity") << "####/##/##" << "۱۴۰۶۱۲۲۹" << "1406/12/29";
    QTest::newRow("date") << "##/##/##" << "050924" << "05/09/24";
    QTest::newRow("time") << "##:##" << "0930" << "09:30";
}

void TestMaskedBox::emptyBoxFillsItsFirstPlaceWhereverClicked()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    QFETCH(QString, value);
    // Clicked at half and at nine tenths of the width, each time in a fresh box.
    for (const double at : {0.5, 0.9}) {
        ShownBox b(mask);
        QVERIFY(QTest::qWaitForWindowActive(&b.window));
        b.other->setFocus();
        QTest::mouseClick(b.box, Qt::LeftButton, Qt::NoModifier, QPoint(int(b.box->width() * at), b.box->height() / 2));
        QVERIFY(b.box->hasFocus());
        // The click left the caret past the first place, so filling from the first place is the
        // box's own doing.
        QVERIFY(b.box->cursorPosition() > 0);
        typeKeys(b.box, keys);
        QCOMPARE(b.box->Text(), value);
    }
}

QTEST_MAIN(TestMaskedBox)
#include "test_maskedbox.moc"
