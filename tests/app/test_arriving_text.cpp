// Every kind of box takes what arrives through one gate, whatever the way: typed keys, an
// input method (its commit, a pre-edit then commit, a pre-edit over a selection), Ctrl+V, the
// box's context menu, a middle click, a drop (offered as a copy, or as a move as another
// program offers it), a drag from another box of the window. The boxes, in their windows:
// the insurers' bank (one line, 35), their private-fee amount (one line of digits, 10),
// their footer (several lines, 130), the expense register's date (a mask). Each row reads the
// box, then Ctrl+Z gives back exactly what it held and Ctrl+Y the arrival again; the window
// saves as its user does and the stored row is read. After a drag, the source box and its
// stored row keep what the box did not take whole.
//
// The middle click and the mouse drags need a window system, the drag from another program
// (this program run again as the source, the mouse moved by xdotool) an X server: ctest runs
// this program a second time under Xvfb with the xcb platform.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <functional>

#include "common/database.h"
#include "finance/hazineh.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/text_box.h"
#include "refdata/bimeha.h"
#include "../appointments/entry_windows.h"
#include "test_database.h"
#include "other_program.h"
#include "text_arrival.h"

using platform::Forms;
using platform::Messages;
using text_arrival::Way;

namespace {

QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

const QString kInsurer = QStringLiteral("تامين اجتماعي");

QString insurerKey()
{
    return scalar(QStringLiteral("SELECT bimcode FROM bime WHERE bim_name = ?"), {kInsurer}).toString();
}

QString insurerField(const char* field)
{
    return scalar(QStringLiteral("SELECT %1 FROM bime WHERE bimcode = ?").arg(QLatin1String(field)), {insurerKey()})
        .toString();
}

// The insurers' window on Social Security, with `stored` in `field` of its row.
bimeha* openInsurer(const char* field, const QString& stored)
{
    clinic::Connection c;
    c.exec(QStringLiteral("UPDATE bime SET %1 = ? WHERE bimcode = ?").arg(QLatin1String(field)), {stored, insurerKey()});
    auto* w = Forms::show<bimeha>();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    w->move(0, 0);
    const QList<QListWidgetItem*> found = w->List1->findItems(kInsurer, Qt::MatchExactly);
    if (found.size() != 1)
        return nullptr;
    QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w->List1->visualItemRect(found.first()).center());
    return w;
}

hazineh* openExpenses()
{
    auto* w = Forms::show<hazineh>();
    if (!QTest::qWaitForWindowActive(w))
        return nullptr;
    w->move(0, 0);
    return w;
}

QString textOf(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    if (auto* masked = qobject_cast<platform::MaskEdBox*>(box))
        return masked->Text();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

void setTextOf(QWidget* box, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
    else
        qobject_cast<QPlainTextEdit*>(box)->setPlainText(text);
}

// The caret put after the box's text (in a date, on its first empty place).
void caretToEnd(QWidget* box)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    if (auto* masked = qobject_cast<platform::MaskEdBox*>(box)) {
        const int blank = masked->Text().indexOf(platform::MaskEdBox::promptChar());
        masked->setCursorPosition(blank >= 0 ? blank : int(masked->Text().size()));
    } else if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->end(false);
    } else {
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    }
}

// A box as the clerk meets it: its window opened on a stored text, where F2 or Save stores it,
// the stored value, and the box of the same window a drag comes from with its stored value.
struct Box {
    const char* name;
    std::function<QWidget*(const QString& stored)> open;
    std::function<void(QWidget*)> save;
    std::function<QString()> stored;
    std::function<QWidget*()> source;
    std::function<QString()> sourceStored;
    std::function<QString(const QString&)> asStored;  // what the window stores of a box's text
    std::function<void()> saveSource = [] {};          // when the source is in another window
};

QString trimmed(const QString& text)
{
    return text.trimmed();
}

// What the expense register stores of an amount box ("" as 0).
QString asNumber(const QString& text)
{
    return QString::number(text.toLongLong());
}

QString same(const QString& text)
{
    return text;
}

void pressF2(QWidget* box)
{
    QTest::keyClick(box, Qt::Key_F2);
}

const Box kBank{"bank (one line, 35)",
                [](const QString& stored) -> QWidget* {
                    bimeha* w = openInsurer("bank", stored);
                    return w ? w->Text14 : nullptr;
                },
                pressF2,
                [] { return insurerField("bank"); },
                [] { return static_cast<QWidget*>(Forms::get<bimeha>()->Text11); },
                [] { return insurerField("pfooter"); },
                trimmed};
const Box kFee{"private fee (digits, 10)",
               [](const QString& stored) -> QWidget* {
                   bimeha* w = openInsurer("mab_khosoosi", stored);
                   return w ? w->Text2 : nullptr;
               },
               pressF2,
               [] { return insurerField("mab_khosoosi"); },
               [] { return static_cast<QWidget*>(Forms::get<bimeha>()->Text11); },
               [] { return insurerField("pfooter"); },
               asNumber};
// A one-line box is no drag source (Qt's own, as the Windows boxes): the footer's drag comes
// from the expense register's description, shown beside the insurers' window.
const Box kFooter{"footer (several lines, 130)",
                  [](const QString& stored) -> QWidget* {
                      bimeha* w = openInsurer("pfooter", stored);
                      return w ? w->Text11 : nullptr;
                  },
                  pressF2,
                  [] { return insurerField("pfooter"); },
                  []() -> QWidget* {
                      QWidget* insurers = Forms::get<bimeha>();
                      hazineh* w = openExpenses();
                      w->move(insurers->frameGeometry().right() + 10, 0);
                      QCoreApplication::processEvents();
                      return w->Text6;
                  },
                  [] {
                      return scalar(QStringLiteral("SELECT tozihat FROM hazineh ORDER BY h_autocode DESC")).toString();
                  },
                  trimmed,
                  [] { QTest::mouseClick(Forms::get<hazineh>()->Command1, Qt::LeftButton); }};
const Box kDate{"expense date (mask)",
                [](const QString& stored) -> QWidget* {
                    hazineh* w = openExpenses();
                    if (!w)
                        return nullptr;
                    w->Text1->setText(stored);
                    return w->Text1;
                },
                [](QWidget*) { QTest::mouseClick(Forms::get<hazineh>()->Command1, Qt::LeftButton); },
                [] { return scalar(QStringLiteral("SELECT h_date FROM hazineh ORDER BY h_autocode DESC")).toString(); },
                [] { return static_cast<QWidget*>(Forms::get<hazineh>()->Text6); },
                [] {
                    return scalar(QStringLiteral("SELECT tozihat FROM hazineh ORDER BY h_autocode DESC")).toString();
                },
                same};

const QString kFooterStart = QStringLiteral("تهران\n") + QString(119, QChar(0x0628));  // 125: room for 5
const QString kFooterLonger = QStringLiteral("تهران\n") + QString(134, QChar(0x0628));  // 140
const QString kBankLonger = QString(40, QChar(0x0645));                                   // 40, over 35

// A left-button drag with the mouse from a point of one widget to a point of another: the
// press, a move past the drag distance, the move to the drop and the release.
void dragWithMouse(QWidget* from, QPoint pressAt, QWidget* to, QPoint dropAt)
{
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, pressAt);
    // The drag runs a loop of its own: the move and the release reach it from there.
    QTimer::singleShot(50, to, [to, dropAt] {
        QTest::mouseMove(to, dropAt);
        QTest::mouseRelease(to, Qt::LeftButton, Qt::NoModifier, dropAt);
    });
    QTest::mouseMove(from, pressAt + QPoint(0, QApplication::startDragDistance() + 4));
}

// The middle of a box's text, all selected, where a press starts a drag of it.
QPoint selectedMiddle(QWidget* box)
{
    box->setFocus(Qt::MouseFocusReason);
    QTest::keySequence(box, QKeySequence::SelectAll);
    if (auto* several = qobject_cast<QPlainTextEdit*>(box)) {
        QTextCursor c(several->document());
        const QPoint first = several->cursorRect(c).center();
        c.movePosition(QTextCursor::End);
        return (first + several->cursorRect(c).center()) / 2;
    }
    auto* line = qobject_cast<QLineEdit*>(box);
    const int caret = line->cursorPosition();
    line->setCursorPosition(0);
    const QPoint first = text_arrival::caretPoint(line);
    line->end(false);
    const QPoint last = text_arrival::caretPoint(line);
    line->setCursorPosition(caret);
    QTest::keySequence(box, QKeySequence::SelectAll);
    return (first + last) / 2;
}

// The boxes an emptied box is tested in: those of the table, the expense register's amount
// (one line of digits) and its kind of expense (an editable combo).
const char* const kEmptied[] = {"bank (one line)", "private fee (digits)", "footer (several lines)",
                                "expense date (mask)", "expense amount (digits)", "expense kind (editable combo)"};

QWidget* openEmptied(int box, const QString& start)
{
    const Box* boxes[] = {&kBank, &kFee, &kFooter, &kDate};
    if (box < 4)
        return boxes[box]->open(start);
    hazineh* w = openExpenses();
    if (!w)
        return nullptr;
    if (box == 4) {
        w->Text3->setText(start);
        return w->Text3;
    }
    w->Combo1->setEditText(start);
    return w->Combo1;
}

bool underX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

class TestArrivingText : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }
    void arrives_data();
    void arrives();
    void undoNeverOpensTheLimit_data();
    void undoNeverOpensTheLimit();
    void arrivalInAnEmptiedBoxIsItsOwnStep_data();
    void arrivalInAnEmptiedBoxIsItsOwnStep();
    void dragFromAnotherProgram_data();
    void dragFromAnotherProgram();
    void prescriptionDates_data();
    void prescriptionDates();
};

// The ways of the table: every way text reaches a box, and a mouse drag from another box.
enum { DragFromBox = 100 };

void TestArrivingText::arrives_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("kept");  // the box's text after it

    const Box* boxes[] = {&kBank, &kFee, &kFooter, &kDate};
    struct Case {
        int box;
        const char* name;
        QString start, arriving, kept;
        QString typed = QStringLiteral("as kept");  // typed key by key, each key its own arrival
    };
    const QString empty = QStringLiteral("__/__/__");
    const QList<Case> cases = {
        {0, "latin", "Melli", " Branch 12", "Melli Branch 12"},
        {0, "persian letters", "Melli", "شعبه", "Melliشعبه"},
        {0, "persian digits kept in free text", "Melli", "۱۲", "Melli۱۲"},
        {0, "two-unit", "Melli", "😀", "Melli😀"},
        {0, "too long: refused whole", "Melli", QString(31, u'x'), "Melli", "Melli" + QString(30, u'x')},
        {0, "holding a longer text: nothing more", kBankLonger, "x", kBankLonger},
        {1, "persian digits", "3000", "۲۵", "300025"},
        {1, "arabic-indic digits", "3000", "٧٥", "300075"},
        {1, "too long: refused whole", "3000", "۱۲۳۴۵۶۷", "3000", "3000123456"},
        {2, "latin", kFooterStart, "ABCDEFGHIJ", kFooterStart + "ABCDE"},
        {2, "persian letters", kFooterStart, "خیابان", kFooterStart + "خیابا"},
        {2, "persian digits kept in free text", kFooterStart, "۱۲", kFooterStart + "۱۲"},
        {2, "two-unit", kFooterStart, "😀😀😀", kFooterStart + "😀😀"},
        {2, "holding a longer text: nothing more", kFooterLonger, "x", kFooterLonger},
        {3, "persian digits", empty, "۰۵۰۹۰۲", "05/09/02"},
        {3, "arabic-indic digits", empty, "٠٣٠٧١٢", "03/07/12"},
        {3, "persian digits with their slashes", empty, "۰۵/۰۹/۰۲", "05/09/02"},
        {3, "letters: nothing", empty, "کریمی", empty},
        {3, "a whole date with a four-digit year", empty, "1405/09/02", "05/09/02"},
        {3, "a whole date in persian digits with a four-digit year", empty, "۱۴۰۵/۰۹/۰۲", "05/09/02"},
        {3, "a whole date, the caret in its month", QStringLiteral("05/__/__"), "1405/09/02", "05/09/02"},
        {3, "a whole date over another", QStringLiteral("03/01/15"), "۰۵/۰۹/۰۲", "05/09/02"},
        {3, "a whole date with no places for its day: nothing", empty, "۱۴۰۵/۰۹/۱۲۳", empty},
    };
    QList<std::pair<int, const char*>> ways;
    for (const auto& [way, name] : text_arrival::kAllWays)
        ways.append({int(way), name});
    ways.append({DragFromBox, "drag from another box"});
    for (const Case& c : cases) {
        for (const auto& [way, wayName] : ways) {
            // Typing a slash into a date is moving to its next part: not a text arriving.
            if (way == int(Way::Typed) && c.arriving.contains(u'/'))
                continue;
            // A pre-edit over a selection has rows of its own below.
            if (way == int(Way::PreeditOverSelection))
                continue;
            const bool typed = way == int(Way::Typed) && c.typed != QLatin1String("as kept");
            QTest::addRow("%s, %s, %s", boxes[c.box]->name, wayName, c.name)
                << c.box << way << c.start << c.arriving << (typed ? c.typed : c.kept);
        }
    }
    // A pre-edit over the last letter of a longer stored text takes its room, no more.
    QTest::newRow("bank holding a longer text, pre-edit over a letter, one letter")
        << 0 << int(Way::PreeditOverSelection) << kBankLonger << "x" << kBankLonger.chopped(1) + "x";
    QTest::newRow("bank holding a longer text, pre-edit over a letter, two letters: refused whole")
        << 0 << int(Way::PreeditOverSelection) << kBankLonger << "xy" << kBankLonger;
    QTest::newRow("footer holding a longer text, pre-edit over a letter, two letters: one taken")
        << 2 << int(Way::PreeditOverSelection) << kFooterLonger << "xy" << kFooterLonger.chopped(1) + "x";
}

void TestArrivingText::arrives()
{
    QFETCH(int, box);
    QFETCH(int, way);
    QFETCH(QString, start);
    QFETCH(QString, arriving);
    QFETCH(QString, kept);
    if (way != DragFromBox && !text_arrival::possible(Way(way)))
        QSKIP("no selection to paste, or no drag proposing a move, on this platform: run under X");
    if (way == DragFromBox && !underX())
        QSKIP("a drag needs a window system: run under X");
    const Box* boxes[] = {&kBank, &kFee, &kFooter, &kDate};
    const Box& b = *boxes[box];
    TestDatabase db;
    QWidget* edit = b.open(start);
    QVERIFY(edit);
    QCOMPARE(textOf(edit), start);
    caretToEnd(edit);
    const bool whole = kept.size() - start.size() == arriving.size() && way != int(Way::PreeditOverSelection);
    const bool nothing = kept == start;

    QWidget* source = nullptr;
    if (way == DragFromBox) {
        source = b.source();
        setTextOf(source, arriving);
        const QPoint from = selectedMiddle(source);
        caretToEnd(edit);
        const QPoint to = text_arrival::caretPoint(edit);
        dragWithMouse(text_arrival::mouseArea(source), from, text_arrival::mouseArea(edit), to);
        // What the box took is moved when it took it whole; else it stays where it was.
        QTRY_COMPARE(textOf(edit), kept);
        QTRY_COMPARE(textOf(source), whole ? QString() : arriving);
    } else {
        const Qt::DropAction answered = text_arrival::arrive(edit, Way(way), arriving);
        QCOMPARE(textOf(edit), kept);
        if (way == int(Way::DropOffered)) {
            // Another program is told while the drag moves: a move only of what is taken whole.
            QCOMPARE(answered, nothing ? Qt::IgnoreAction : whole && box != 3 ? Qt::MoveAction : Qt::CopyAction);
        }
    }
    // One arrival, one undo step: Ctrl+Z gives back exactly what was there, Ctrl+Y the arrival.
    // (A date typed key by key is undone a key at a time: each key is an arrival.)
    const int steps = box == 3 && way == int(Way::Typed) ? int(arriving.size()) : 1;
    edit->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < steps; ++i)
        QTest::keySequence(edit, QKeySequence::Undo);
    QCOMPARE(textOf(edit), start);
    for (int i = 0; i < steps; ++i)
        QTest::keySequence(edit, QKeySequence::Redo);
    QCOMPARE(textOf(edit), kept);

    b.save(edit);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(b.stored(), b.asStored(kept));
    if (source) {
        b.saveSource();
        QCOMPARE(Messages::shown(), QStringList());
        QCOMPARE(b.sourceStored(), whole ? QString() : box >= 2 ? arriving : arriving.trimmed());
    }
}

// Each step is a key sequence, "type …" (key by key) or "paste …" (Ctrl+V); the box holds
// `texts[i]` after it.
void TestArrivingText::undoNeverOpensTheLimit_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");

    const QString longer = kBankLonger;
    QTest::newRow("bank: a longer text emptied and undone takes nothing more")
        << 0 << longer << QStringList{"End", "Backspace", "Ctrl+A", "Del", "Ctrl+Z", "End", "type xyz"}
        << QStringList{longer, longer.chopped(1), longer.chopped(1), "", longer.chopped(1), longer.chopped(1),
                       longer.chopped(1)};
    QTest::newRow("bank: undone and redone, then typed")
        << 0 << longer << QStringList{"Ctrl+A", "Del", "Ctrl+Z", "Ctrl+Y", "type abc", "type d", "Ctrl+Z"}
        << QStringList{longer, "", longer, "", "abc", "abcd", longer};
    QTest::newRow("footer: typing, then a paste: two steps")
        << 2 << QString() << QStringList{"type salam ", "paste PASTED", "Ctrl+Z", "Ctrl+Z", "Ctrl+Y", "Ctrl+Y"}
        << QStringList{"salam ", "salam PASTED", "salam ", "", "salam ", "salam PASTED"};
    QTest::newRow("bank: typing, then a paste: two steps")
        << 0 << QString() << QStringList{"type salam ", "paste PASTED", "Ctrl+Z", "Ctrl+Z"}
        << QStringList{"salam ", "salam PASTED", "salam ", ""};
}

void TestArrivingText::undoNeverOpensTheLimit()
{
    QFETCH(int, box);
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    const Box* boxes[] = {&kBank, &kFee, &kFooter, &kDate};
    const Box& b = *boxes[box];
    TestDatabase db;
    QWidget* edit = b.open(start);
    QVERIFY(edit);
    caretToEnd(edit);
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        if (step.startsWith(QLatin1String("type ")))
            text_arrival::arrive(edit, Way::Typed, step.mid(5));
        else if (step.startsWith(QLatin1String("paste ")))
            text_arrival::arrive(edit, Way::CtrlV, step.mid(6));
        else if (step == QLatin1String("Ctrl+Y"))
            QTest::keySequence(edit, QKeySequence::Redo);
        else
            QTest::keySequence(edit, QKeySequence::fromString(step));
        QVERIFY2(textOf(edit) == texts.at(i), qPrintable(QStringLiteral("after %1: %2").arg(step, textOf(edit))));
    }
    b.save(edit);
    QCOMPARE(b.stored(), b.asStored(texts.last()));
}

// A box emptied by its keys (select all, Backspace), then given a text by a paste or a drop:
// the first Ctrl+Z takes back the arrival alone (the box empty again), the second the deletion.
void TestArrivingText::arrivalInAnEmptiedBoxIsItsOwnStep_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("emptied");  // the box's text after select all, Backspace
    QTest::addColumn<QString>("kept");

    struct Case {
        int box;
        QString start, arriving, emptied, kept;
    };
    const QString noDate = QStringLiteral("__/__/__");
    const QList<Case> cases = {
        {0, "Melli", "Saderat", "", "Saderat"},
        {1, "3000", "۲۵۰۰", "", "2500"},
        {2, "تهران", "خیابان", "", "خیابان"},
        {3, "03/01/15", "۰۵۰۹۰۲", noDate, "05/09/02"},
        {4, "1260000", "۶۵۰۰۰۰۰", "", "6500000"},
        {5, "کاغذ", "چای", "", "چای"},
    };
    const Way ways[] = {Way::CtrlV, Way::ShiftInsert, Way::MenuPaste, Way::MiddleClick, Way::Drop};
    for (const Case& c : cases)
        for (const Way way : ways)
            for (const auto& [w, name] : text_arrival::kAllWays)
                if (w == way)
                    QTest::addRow("%s, %s", kEmptied[c.box], name)
                        << c.box << int(way) << c.start << c.arriving << c.emptied << c.kept;
}

void TestArrivingText::arrivalInAnEmptiedBoxIsItsOwnStep()
{
    QFETCH(int, box);
    QFETCH(int, way);
    QFETCH(QString, start);
    QFETCH(QString, arriving);
    QFETCH(QString, emptied);
    QFETCH(QString, kept);
    if (!text_arrival::possible(Way(way)))
        QSKIP("no selection to paste on this platform: run under X");
    TestDatabase db;
    QWidget* edit = openEmptied(box, start);
    QVERIFY(edit);
    QCOMPARE(textOf(edit), start);
    caretToEnd(edit);
    QWidget* focus = text_arrival::focusWidgetOf(edit);
    QTest::keySequence(focus, QKeySequence::SelectAll);
    QTest::keyClick(focus, Qt::Key_Backspace);
    QCOMPARE(textOf(edit), emptied);
    text_arrival::arrive(edit, Way(way), arriving);
    QCOMPARE(textOf(edit), kept);
    focus = text_arrival::focusWidgetOf(edit);
    QTest::keySequence(focus, QKeySequence::Undo);
    QCOMPARE(textOf(edit), emptied);
    QTest::keySequence(focus, QKeySequence::Undo);
    QCOMPARE(textOf(edit), start);
    QTest::keySequence(focus, QKeySequence::Redo);
    QCOMPARE(textOf(edit), emptied);
    QTest::keySequence(focus, QKeySequence::Redo);
    QCOMPARE(textOf(edit), kept);
}

// Another program (this one run again) shows a box holding "ABCDEFGHIJ", all selected; the
// mouse, moved by xdotool, drags it onto a box of this program. That program keeps its text
// unless the box took it whole.
void TestArrivingText::dragFromAnotherProgram_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("left");  // in the other program

    const QString dragged = QStringLiteral("ABCDEFGHIJ");
    QTest::newRow("footer with room for all: moved") << 2 << QStringLiteral("تهران") << "تهران" + dragged << QString();
    QTest::newRow("footer with room for 5: copied") << 2 << kFooterStart << kFooterStart + "ABCDE" << dragged;
    QTest::newRow("bank holding a longer text: refused") << 0 << kBankLonger << kBankLonger << dragged;
    QTest::newRow("date: no digit, refused") << 3 << QStringLiteral("__/__/__") << QStringLiteral("__/__/__")
                                             << dragged;
}

void TestArrivingText::dragFromAnotherProgram()
{
    QFETCH(int, box);
    QFETCH(QString, start);
    QFETCH(QString, kept);
    QFETCH(QString, left);
    if (!underX())
        QSKIP("a drag from another program needs an X server: run under X");
    const Box* boxes[] = {&kBank, &kFee, &kFooter, &kDate};
    const Box& b = *boxes[box];
    TestDatabase db;
    QWidget* edit = b.open(start);
    QVERIFY(edit);
    caretToEnd(edit);
    const QPoint dropAt = text_arrival::mouseArea(edit)->mapToGlobal(text_arrival::caretPoint(edit));
    QString reported;
    other_program::dragFrom(QStringLiteral("ABCDEFGHIJ"), edit->window(), dropAt,
                            [&] { QTRY_COMPARE(textOf(edit), kept); }, &reported);
    QCOMPARE(reported, left);

    b.save(edit);
    QCOMPARE(b.stored(), b.asStored(kept));
}

// The first-session date of each prescription window, emptied, then given in Persian digits
// by each way but keys: the claim stores it in ASCII digits, as every reader of it expects.
void TestArrivingText::prescriptionDates_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("fourDigitYear");  // "۱۴۰۵/…" arriving with the caret in the month
    const Way ways[] = {Way::CtrlV, Way::MenuPaste, Way::MiddleClick, Way::Drop, Way::Commit};
    for (const char* window : {"full", "compact", "reception"})
        for (const Way way : ways)
            for (const auto& [w, name] : text_arrival::kAllWays)
                if (w == way)
                    for (const bool fourDigitYear : {false, true})
                        QTest::addRow("%s, %s%s", window, name, fourDigitYear ? ", four-digit year" : "")
                            << QString::fromLatin1(window) << int(way) << fourDigitYear;
}

void TestArrivingText::prescriptionDates()
{
    QFETCH(QString, window);
    QFETCH(int, way);
    QFETCH(bool, fourDigitYear);
    if (!text_arrival::possible(Way(way)))
        QSKIP("no selection to paste on this platform: run under X");
    using namespace entry_windows;
    TestDatabase db;
    setUpInsurers();
    addPeople();
    Entry e = open(window);
    e.newRecord();
    beginNewPatient(e);
    choose(e.insurer, kMedical);
    if (e.fund->isVisible())
        choose(e.fund, QStringLiteral("روستايي"));
    e.fillRest();
    auto* first = e.w->findChild<platform::MaskEdBox*>(QStringLiteral("Text18"));
    QVERIFY(first);
    const QString date = first->Text();
    QString persian = date;
    for (QChar& c : persian)
        if (c.isDigit())
            c = QChar(0x06F0 + c.digitValue());
    first->setText(fourDigitYear ? date.left(3) : QString());
    first->setFocus(Qt::MouseFocusReason);
    first->setCursorPosition(fourDigitYear ? 3 : 0);
    text_arrival::arrive(first, Way(way), fourDigitYear ? QStringLiteral("۱۴") + persian : persian);
    QCOMPARE(first->Text(), date);
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(claimField(QStringLiteral("kh_date")).toString(), date);
}

int main(int argc, char** argv)
{
    if (other_program::isDragSource(argc, argv))
        return other_program::dragSource(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    platform::setTestMode(true);  // under X too: messages are recorded, never shown
    TestArrivingText test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_arriving_text.moc"
