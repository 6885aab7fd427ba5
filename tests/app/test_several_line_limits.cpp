// A several-line box with a length takes what arrives only while it fits: typed, Ctrl+V, the
// box's context menu, a middle-click paste, a drop, an input method's pre-edit and commit.
// The cases run in the insurers' footer (130 characters) and in the clinical file's "Aim of
// treatment" box (150): the window shows a stored text, the clerk puts the caret and the new
// text in, saves as a user does, and the stored row is read back. What the box held stays
// whole; the new text is refused, or shortened between characters.
//
// The middle-click paste needs a selection clipboard and a drag a window system, which the
// offscreen platform has not: ctest runs this program a second time under Xvfb with the xcb
// platform.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "clinical/frm_files.h"
#include "common/database.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/text_box.h"
#include "refdata/bimeha.h"
#include "test_database.h"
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

// What the box holds when the clerk starts: its first line "تهران", then "ب" up to the room
// the case leaves.
enum Fill { Empty, PartFull, Full, Longer };
// Where the caret is put: Ctrl+Home, after "تهران" (Ctrl+Home, End), Ctrl+End.
enum Where { Start, Inside, End };

const QString kFirstLine = QStringLiteral("تهران");

// The two boxes, each in its window as the clerk opens it.
struct Box {
    const char* name;
    int limit;
    std::function<platform::TextBox*(const QString& stored)> open;  // shows the stored text
    std::function<void(platform::TextBox*)> save;                   // as the user saves
    std::function<QString()> stored;                                // the row after the save
};

QString insurerKey()
{
    return scalar(QStringLiteral("SELECT bimcode FROM bime WHERE bim_name = ?"), {QStringLiteral("تامين اجتماعي")})
        .toString();
}

const Box kBoxes[] = {
    {"footer", 130,
     [](const QString& stored) -> platform::TextBox* {
         clinic::Connection c;
         c.exec(QStringLiteral("UPDATE bime SET pfooter = ? WHERE bimcode = ?"), {stored, insurerKey()});
         auto* w = Forms::show<bimeha>();
         if (!QTest::qWaitForWindowActive(w))
             return nullptr;
         const QList<QListWidgetItem*> found =
             w->List1->findItems(QStringLiteral("تامين اجتماعي"), Qt::MatchExactly);
         if (found.size() != 1)
             return nullptr;
         QTest::mouseClick(w->List1->viewport(), Qt::LeftButton, Qt::NoModifier,
                           w->List1->visualItemRect(found.first()).center());
         return w->Text11;
     },
     [](platform::TextBox* box) { QTest::keyClick(box, Qt::Key_F2); },
     [] {
         return scalar(QStringLiteral("SELECT pfooter FROM bime WHERE bimcode = ?"), {insurerKey()}).toString();
     }},
    {"clinical file", 150,
     [](const QString& stored) -> platform::TextBox* {
         clinic::Connection c;
         c.exec(QStringLiteral("INSERT INTO s_files (sick_files, aim_of_tr) VALUES (5, ?)"), {stored});
         auto* w = Forms::show<frm_files>();
         if (!QTest::qWaitForWindowActive(w))
             return nullptr;
         // As the prescription window opens the file of its patient.
         w->setPatientText(QStringLiteral("Text2"), QStringLiteral("رضايي"));
         w->setPatientText(QStringLiteral("Text1"), QStringLiteral("F-5"));
         w->bimar->setText(QStringLiteral("5"));
         w->showoffile();
         // The box is on the tab "Other inf.": the clerk opens it.
         QTabBar* tabs = w->XTab1->tabBar();
         for (int i = 0; i < tabs->count(); ++i) {
             if (tabs->tabText(i) == QLatin1String("Other inf."))
                 QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(i).center());
         }
         if (!w->Text65->isVisible())
             return nullptr;
         return w->Text65;
     },
     [](platform::TextBox*) {
         auto* w = Forms::get<frm_files>();
         QTest::mouseClick(w->Command4, Qt::LeftButton);
     },
     [] { return scalar(QStringLiteral("SELECT aim_of_tr FROM s_files WHERE sick_files = 5")).toString(); }},
};

QString startText(Fill fill, int limit)
{
    const int room = fill == Empty ? limit : fill == PartFull ? 5 : fill == Full ? 0 : -20;
    if (fill == Empty)
        return {};
    return kFirstLine + u'\n' + QString(limit - room - kFirstLine.size() - 1, QChar(0x0628));
}

int caretAt(Where where, const QString& text)
{
    return where == Start ? 0 : where == Inside ? int(kFirstLine.size()) : int(text.size());
}

void putCaret(platform::TextBox* box, Where where)
{
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Home, where == End ? Qt::NoModifier : Qt::ControlModifier);
    if (where == End)
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    else if (where == Inside)
        QTest::keyClick(box, Qt::Key_End);
}

// The footer is stored trimmed, the clinical file's box as it stands.
QString asStored(const Box& box, const QString& text)
{
    return QLatin1String(box.name) == QLatin1String("footer") ? text.trimmed() : text;
}

// "ب…" in an expected text stands for the run of "ب" the case's box holds after its first line.
QString expand(QString text, const QString& start)
{
    const int run = int(start.size()) - int(kFirstLine.size()) - 1;
    return text.replace(QStringLiteral("ب…"), QString(std::max(run, 0), QChar(0x0628)));
}

// Where the character at `position` of the box is on its viewport.
QPoint placeOf(QPlainTextEdit* box, int position)
{
    QTextCursor c(box->document());
    c.setPosition(position);
    return box->cursorRect(c).center();
}

// A left-button drag with the mouse, from a point of one widget to a point of another (or the
// same): the press, a move past the drag distance, the move to the drop and the release.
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

}  // namespace

class TestSeveralLineLimits : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }
    void textArrives_data();
    void textArrives();
    void undoAndRedo_data();
    void undoAndRedo();
    void dragInsideALongerText_data();
    void dragInsideALongerText();
    void dragFromAnotherBox_data();
    void dragFromAnotherBox();
    void dragToAOneLineBox_data();
    void dragToAOneLineBox();
};

void TestSeveralLineLimits::textArrives_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("way");
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("arriving");
    QTest::addColumn<QString>("kept");  // what of it the box takes

    const QString letters = QStringLiteral("خیابان آزادی");
    const QString lines = QStringLiteral("سطر\nدوم");
    const QString wide = QStringLiteral("😀😀😀");  // two UTF-16 units each
    struct Case {
        QByteArray name;
        Fill fill;
        Where where;
        QString arriving;
        QString kept;
    };
    // An empty box takes each whole; five free characters take what fits of each, cut between
    // characters; a full box and one holding more than its length take nothing.
    const QList<Case> cases = {
        {"empty, letters", Empty, Start, letters, letters},
        {"empty, line break", Empty, Start, lines, lines},
        {"empty, two-unit", Empty, Start, wide, wide},
    };
    QList<Case> all = cases;
    const std::pair<Where, const char*> places[] = {{Start, "start"}, {Inside, "inside"}, {End, "end"}};
    for (const auto& [where, place] : places) {
        const QByteArray at = QByteArray(", ") + place;
        all += {
            {"part full" + at + ", letters", PartFull, where, letters, QStringLiteral("خیابا")},
            {"part full" + at + ", line break", PartFull, where, lines, QStringLiteral("سطر\nد")},
            {"part full" + at + ", two-unit", PartFull, where, wide, QStringLiteral("😀😀")},
            {"full" + at + ", letters", Full, where, letters, QString()},
            {"full" + at + ", line break", Full, where, QStringLiteral("\n"), QString()},
            {"full" + at + ", two-unit", Full, where, wide, QString()},
            {"longer" + at + ", letters", Longer, where, letters, QString()},
            {"longer" + at + ", line break", Longer, where, QStringLiteral("\n"), QString()},
            {"longer" + at + ", two-unit", Longer, where, wide, QString()},
        };
    }
    for (int b = 0; b < 2; ++b)
        for (const auto& [way, wayName] : text_arrival::kWays)
            for (const Case& c : all)
                QTest::addRow("%s, %s, %s", kBoxes[b].name, wayName, c.name.constData())
                    << b << int(way) << int(c.fill) << int(c.where) << c.arriving << c.kept;
}

void TestSeveralLineLimits::textArrives()
{
    QFETCH(int, box);
    QFETCH(int, way);
    QFETCH(int, fill);
    QFETCH(int, where);
    QFETCH(QString, arriving);
    QFETCH(QString, kept);
    if (!text_arrival::possible(Way(way)))
        QSKIP("no selection to paste on this platform: run under X");
    const Box& b = kBoxes[box];
    TestDatabase db;
    const QString start = startText(Fill(fill), b.limit);
    platform::TextBox* edit = b.open(start);
    QVERIFY(edit);
    QCOMPARE(edit->toPlainText(), start);
    QCOMPARE(edit->maxLength(), b.limit);

    putCaret(edit, Where(where));
    const int caret = caretAt(Where(where), start);
    QCOMPARE(edit->textCursor().position(), caret);
    text_arrival::arrive(edit, Way(way), arriving);
    const QString expected = start.left(caret) + kept + start.mid(caret);
    QCOMPARE(edit->toPlainText(), expected);
    QCOMPARE(edit->textCursor().position(), caret + kept.size());

    b.save(edit);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(b.stored(), asStored(b, expected));
}

// Each step is a key sequence, "type …" (key by key) or "paste …" (Ctrl+V); after it the box
// holds `texts[i]` with the caret after `carets[i]` ("ب…" is the box's run of "ب").
void TestSeveralLineLimits::undoAndRedo_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("fill");
    QTest::addColumn<int>("where");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("carets");

    const QString old = QStringLiteral("تهران\nب…");
    struct Case {
        const char* name;
        Fill fill;
        Where where;
        QStringList steps, texts, carets;
    };
    const QList<Case> cases = {
        {"longer text deleted whole, undone, redone, undone", Longer, End,
         {"Ctrl+A", "Del", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Z"},
         {old, "", old, "", old},
         {old, "", old, "", old}},
        {"a word deleted inside a longer text comes back", Longer, Inside,
         {"Ctrl+Backspace", "Ctrl+Z", "type س"},
         {"\nب…", old, old},
         {"", "تهران", "تهران"}},
        {"after a refused key one undo takes back the typing before it", PartFull, Inside,
         {"type خیابان", "Ctrl+Z", "Ctrl+Shift+Z"},
         {"تهرانخیابا\nب…", old, "تهرانخیابا\nب…"},
         {"تهرانخیابا", "تهران", "تهرانخیابا"}},
        {"a shortened paste undone and redone", PartFull, Start,
         {"paste سطر\nدوم", "Ctrl+Z", "Ctrl+Shift+Z"},
         {"سطر\nد" + old, old, "سطر\nد" + old},
         {"سطر\nد", "", "سطر\nد"}},
        {"a selection replaced frees its room", Full, Inside,
         {"Shift+Home", "paste اصفهان", "Ctrl+Z"},
         {old, "اصفها\nب…", old},
         {"", "اصفها", "تهران"}},
    };
    for (int b = 0; b < 2; ++b)
        for (const Case& c : cases)
            QTest::addRow("%s, %s", kBoxes[b].name, c.name)
                << b << int(c.fill) << int(c.where) << c.steps << c.texts << c.carets;
}

void TestSeveralLineLimits::undoAndRedo()
{
    QFETCH(int, box);
    QFETCH(int, fill);
    QFETCH(int, where);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, carets);
    const Box& b = kBoxes[box];
    TestDatabase db;
    const QString start = startText(Fill(fill), b.limit);
    platform::TextBox* edit = b.open(start);
    QVERIFY(edit);
    putCaret(edit, Where(where));

    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        if (step.startsWith(QLatin1String("type ")))
            text_arrival::arrive(edit, Way::Typed, step.mid(5));
        else if (step.startsWith(QLatin1String("paste ")))
            text_arrival::arrive(edit, Way::CtrlV, step.mid(6));
        else
            QTest::keySequence(edit, QKeySequence::fromString(step));
        const QString text = expand(texts.at(i), start);
        const QString beforeCaret = expand(carets.at(i), start);
        QVERIFY2(edit->toPlainText() == text, qPrintable(QStringLiteral("after ") + step));
        QVERIFY2(edit->textCursor().position() == beforeCaret.size(),
                 qPrintable(QStringLiteral("caret after %1: %2").arg(step).arg(edit->textCursor().position())));
    }
    b.save(edit);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(b.stored(), asStored(b, expand(texts.last(), start)));
}

void TestSeveralLineLimits::dragInsideALongerText_data()
{
    QTest::addColumn<int>("box");
    for (int b = 0; b < 2; ++b)
        QTest::newRow(kBoxes[b].name) << b;
}

// The first line of a longer stored text dragged with the mouse into the run after it is
// moved, not lost: the drop puts back what the drag took out, though the box is over its
// length.
void TestSeveralLineLimits::dragInsideALongerText()
{
    QFETCH(int, box);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("a drag needs a window system: run under X");
    const Box& b = kBoxes[box];
    TestDatabase db;
    const QString start = startText(Longer, b.limit);
    platform::TextBox* edit = b.open(start);
    QVERIFY(edit);
    putCaret(edit, Start);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QCOMPARE(edit->textCursor().selectedText(), kFirstLine);

    const int dropAt = int(kFirstLine.size()) + 1 + 3;  // three letters into the run
    const QPoint from = (placeOf(edit, 0) + placeOf(edit, int(kFirstLine.size()))) / 2;
    dragWithMouse(edit->viewport(), from, edit->viewport(), placeOf(edit, dropAt));
    // Where Qt puts the drop among letters of both directions is its own; the word is moved
    // whole and nothing else changes.
    QTRY_VERIFY(edit->toPlainText().indexOf(kFirstLine) > 0);
    const QString moved = edit->toPlainText();
    QCOMPARE(QString(moved).remove(kFirstLine), QString(start).remove(kFirstLine));
    b.save(edit);
    QCOMPARE(b.stored(), asStored(b, moved));
}

// The clinical file's "Radiography" text selected and dragged with the mouse to the end of its
// "Aim of treatment" box: what the box takes is moved, and what it does not take stays where
// the clerk wrote it.
void TestSeveralLineLimits::dragFromAnotherBox_data()
{
    QTest::addColumn<int>("fill");
    QTest::addColumn<bool>("selectAll");  // the box's own text selected before the drag
    QTest::addColumn<QString>("kept");    // what the box takes
    QTest::addColumn<QString>("left");    // what stays in "Radiography"

    const QString words = QStringLiteral("خیابان آزادی");
    QTest::newRow("empty: moved whole") << int(Empty) << false << words << QString();
    QTest::newRow("part full: the start that fits is copied") << int(PartFull) << false << QStringLiteral("خیابا")
                                                              << words;
    QTest::newRow("full, its text selected: nothing enters, nothing is lost") << int(Full) << true << QString()
                                                                              << words;
}

void TestSeveralLineLimits::dragFromAnotherBox()
{
    QFETCH(int, fill);
    QFETCH(bool, selectAll);
    QFETCH(QString, kept);
    QFETCH(QString, left);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("a drag needs a window system: run under X");
    const Box& b = kBoxes[1];
    TestDatabase db;
    const QString start = startText(Fill(fill), b.limit);
    platform::TextBox* aim = b.open(start);
    QVERIFY(aim);
    if (selectAll) {
        aim->setFocus(Qt::MouseFocusReason);
        QTest::keySequence(aim, QKeySequence::SelectAll);
    }
    auto* w = Forms::get<frm_files>();
    platform::TextBox* radiography = w->Text67;
    const QString words = QStringLiteral("خیابان آزادی");
    text_arrival::arrive(radiography, Way::Typed, words);
    QTest::keySequence(radiography, QKeySequence::SelectAll);

    const QPoint pressAt = (placeOf(radiography, 0) + placeOf(radiography, int(words.size()))) / 2;
    dragWithMouse(radiography->viewport(), pressAt, aim->viewport(), placeOf(aim, int(start.size())));
    QTRY_COMPARE(radiography->toPlainText(), left);
    QCOMPARE(aim->toPlainText(), start + kept);

    b.save(aim);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(b.stored(), start + kept);
    QCOMPARE(scalar(QStringLiteral("SELECT radiography FROM s_files WHERE sick_files = 5")).toString(), left);
}

// Words of the clinical file's "Aim of treatment" selected and dragged with the mouse into its
// one-line "Sensory" box (60 characters): moved when they fit; when the box refuses them they
// stay in "Aim of treatment".
void TestSeveralLineLimits::dragToAOneLineBox_data()
{
    QTest::addColumn<int>("sensoryLength");  // letters "س" in "Sensory" before the drop
    QTest::addColumn<bool>("moved");

    QTest::newRow("room: moved") << 10 << true;
    QTest::newRow("full: refused, nothing is lost") << 60 << false;
    QTest::newRow("not room for all: refused, nothing is lost") << 50 << false;
}

void TestSeveralLineLimits::dragToAOneLineBox()
{
    QFETCH(int, sensoryLength);
    QFETCH(bool, moved);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        QSKIP("a drag needs a window system: run under X");
    const Box& b = kBoxes[1];
    TestDatabase db;
    const QString words = QStringLiteral("خیابان آزادی");
    platform::TextBox* aim = b.open(words);
    QVERIFY(aim);
    auto* w = Forms::get<frm_files>();
    auto* sensory = w->findChild<QLineEdit*>(QStringLiteral("Text58"));
    QVERIFY(sensory);
    const QString before(sensoryLength, QChar(0x0633));
    sensory->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < sensoryLength; ++i)
        QTest::sendKeyEvent(QTest::KeyAction::Click, sensory, Qt::Key_unknown, QString(QChar(0x0633)), Qt::NoModifier);
    QCOMPARE(sensory->text(), before);

    aim->setFocus(Qt::MouseFocusReason);
    QTest::keySequence(aim, QKeySequence::SelectAll);
    const QPoint pressAt = (placeOf(aim, 0) + placeOf(aim, int(words.size()))) / 2;
    dragWithMouse(aim->viewport(), pressAt, sensory, sensory->rect().center());
    const QString aimAfter = moved ? QString() : words;
    QTRY_COMPARE(aim->toPlainText(), aimAfter);
    QCOMPARE(sensory->text().size(), moved ? sensoryLength + words.size() : sensoryLength);

    b.save(aim);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(b.stored(), aimAfter);
    QCOMPARE(scalar(QStringLiteral("SELECT sensory FROM s_files WHERE sick_files = 5")).toString(), sensory->text());
}

QTEST_MAIN(TestSeveralLineLimits)
#include "test_several_line_limits.moc"
