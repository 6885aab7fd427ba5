#include <QtTest>

#include <QClipboard>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QInputMethodEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextLayout>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/box_number.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/text_box.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "text_arrival.h"

using namespace platform;

namespace {

// Types text one character at a time, as a keyboard would (Persian included).
void type(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// A window as Designer would make it: boxes with lengths, one masked box, one combo; its load
// writes a stored value longer than the first box.
class LimitedWindow : public Window {
public:
    LimitedWindow()
    {
        auto *l = new QVBoxLayout(this);
        name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("Text11"));
        name->setMaxLength(15);
        free = new QLineEdit(this);
        date = new MaskEdBox(this);
        date->setMask(QStringLiteral("##/##/##"));
        combo = new XPCombo(this);
        combo->setEditable(true);
        combo->lineEdit()->setMaxLength(5);
        for (QWidget *w : {static_cast<QWidget *>(name), static_cast<QWidget *>(free),
                           static_cast<QWidget *>(date), static_cast<QWidget *>(combo)})
            l->addWidget(w);
    }
    void Form_Load() override
    {
        name->setText(QStringLiteral("عبدالحسينعلي رضا"));  // 17 characters
        combo->setText(QStringLiteral("abcdefgh"));
    }
    QLineEdit *name;
    QLineEdit *free;
    MaskEdBox *date;
    XPCombo *combo;
};

const QString kLong17 = QStringLiteral("عبدالحسينعلي رضا");

} // namespace

class TestTyping : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Forms::unloadAll(); Forms::destroyPending(); }

    void asciiDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ascii");
        QTest::newRow("persian") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹") << QStringLiteral("0123456789");
        QTest::newRow("arabic-indic") << QStringLiteral("٠١٢٣٤٥٦٧٨٩") << QStringLiteral("0123456789");
        QTest::newRow("letters stay") << QStringLiteral("علی ۱۲a") << QStringLiteral("علی 12a");
    }
    void asciiDigits()
    {
        QFETCH(QString, text);
        QFETCH(QString, ascii);
        QCOMPARE(platform::asciiDigits(text), ascii);
    }

    // Qt's maxLength would cut a set text; the typing limit does not.
    void setTextIsNeverCut_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("stored");
        QTest::newRow("17 into 15") << 15 << kLong17;
        QTest::newRow("much longer") << 3 << QStringLiteral("a long value written by the program");
        QTest::newRow("exactly the limit") << 5 << QStringLiteral("12345");
    }
    void setTextIsNeverCut()
    {
        QFETCH(int, limit);
        QFETCH(QString, stored);
        QLineEdit box;
        box.setMaxLength(limit);
        TypingRules::of(&box);
        box.setText(stored);
        QCOMPARE(box.text(), stored);
        QCOMPARE(TypingRules::of(&box)->limit(), limit);
        // The text as it stands is acceptable input: Enter still reports.
        QVERIFY(box.hasAcceptableInput());
        QSignalSpy enter(&box, &QLineEdit::returnPressed);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(enter.count(), 1);
    }

    void typingStopsAtTheLimit_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty box") << QString() << QStringLiteral("abcdefgh") << QStringLiteral("abcde");
        QTest::newRow("persian letters") << QString() << QStringLiteral("کریمیان") << QStringLiteral("کریمی");
        QTest::newRow("stored longer: no more typed") << QStringLiteral("1234567") << QStringLiteral("89")
                                                       << QStringLiteral("1234567");
    }
    void typingStopsAtTheLimit()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit box;
        box.setMaxLength(5);
        TypingRules::of(&box);
        box.setText(start);
        box.setFocus();
        box.end(false);
        type(&box, typed);
        QCOMPARE(box.text(), expected);
    }

    // In a stored value longer than the box the user may still delete, and then type back
    // up to the old length only while it does not grow past the limit.
    void deletingInALongValue()
    {
        QLineEdit box;
        box.setMaxLength(5);
        TypingRules::of(&box);
        box.setText(QStringLiteral("1234567"));
        box.end(false);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("123456"));
        type(&box, QStringLiteral("x"));
        QCOMPARE(box.text(), QStringLiteral("123456"));
        box.selectAll();
        type(&box, QStringLiteral("abcdefg"));
        QCOMPARE(box.text(), QStringLiteral("abcde"));
    }

    // A money or number box's limit counts the number it stores: the separators of its digit
    // groups, typed between the digits, take no place of it, as pasted they take none. Typed
    // key by key and pasted, the same text gives the same number or both none.
    void groupedNumberWithinTheLimit_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");  // numberInBox, or "none"
        const int money = int(ValueKind::Money), number = int(ValueKind::Number);
        QTest::newRow("commas") << money << QStringLiteral("1,260,000") << QStringLiteral("1260000");
        QTest::newRow("Persian separators") << money << QStringLiteral("۶٬۵۰۰٬۰۰۰") << QStringLiteral("6500000");
        QTest::newRow("Arabic commas") << money << QStringLiteral("۱،۲۶۰،۰۰۰") << QStringLiteral("1260000");
        QTest::newRow("eight digits grouped") << money << QStringLiteral("12,600,000") << QStringLiteral("12600000");
        QTest::newRow("nine digits: too long") << money << QStringLiteral("126,000,000") << QStringLiteral("none");
        QTest::newRow("the rial after it") << money << QStringLiteral("۱۰۰۰۰۰۰ ریال") << QStringLiteral("1000000");
        QTest::newRow("grouped, the rial glued") << money << QStringLiteral("1,260,000ريال") << QStringLiteral("1260000");
        QTest::newRow("tomans: no amount") << money << QStringLiteral("1,260 تومان") << QStringLiteral("none");
        QTest::newRow("a count grouped") << number << QStringLiteral("1,250") << QStringLiteral("1250");
    }
    void groupedNumberWithinTheLimit()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, number);
        auto shown = [](const QLineEdit &box) {
            const std::optional<double> n = numberInBoxIfAny(&box);
            return n ? QString::number(*n, 'f', 0) : QStringLiteral("none");
        };
        QLineEdit typed;
        typed.setMaxLength(8);
        declareKind(&typed, ValueKind(kind));
        typed.setFocus();
        type(&typed, text);
        QCOMPARE(shown(typed), number);
        QLineEdit pasted;
        pasted.setMaxLength(8);
        declareKind(&pasted, ValueKind(kind));
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&pasted, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(shown(pasted), number);
    }

    void pasteIsLimited()
    {
        QLineEdit box;
        box.setMaxLength(5);
        TypingRules::of(&box);
        QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
        box.paste();
        QCOMPARE(box.text(), QString());  // refused whole, as a key past the limit is
        QGuiApplication::clipboard()->setText(QStringLiteral("012"));
        box.paste();
        QCOMPARE(box.text(), QStringLiteral("012"));
    }

    void digitBoxesStoreAscii_data()
    {
        QTest::addColumn<bool>("digits");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("persian typed") << true << QStringLiteral("۱۲۳") << QStringLiteral("123");
        QTest::newRow("arabic-indic typed") << true << QStringLiteral("٤٥") << QStringLiteral("45");
        QTest::newRow("mixed") << true << QStringLiteral("1۲.۵") << QStringLiteral("12.5");
        QTest::newRow("free text keeps them") << false << QStringLiteral("پلاک ۱۲")
                                              << QStringLiteral("پلاک ۱۲");
    }
    void digitBoxesStoreAscii()
    {
        QFETCH(bool, digits);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QLineEdit box;
        box.setMaxLength(10);
        TypingRules::of(&box);
        if (digits)
            digitBox(&box);
        QSignalSpy edited(&box, &QLineEdit::textEdited);
        type(&box, typed);
        QCOMPARE(box.text(), expected);
        QCOMPARE(edited.count(), typed.size());  // still the user's own typing
        QCOMPARE(edited.last().at(0).toString(), expected);
        // Written by the program too.
        box.setText(typed);
        QCOMPARE(box.text(), expected);
    }

    // A validator of the box's own still decides after the typing rules.
    void ownValidatorKeepsItsSay()
    {
        QLineEdit box;
        box.setValidator(new QIntValidator(0, 999, &box));
        box.setMaxLength(3);
        digitBox(&box);
        type(&box, QStringLiteral("۱a۲۳۴"));
        QCOMPARE(box.text(), QStringLiteral("123"));
    }

    void maskedDateTakesPersianDigits()
    {
        MaskEdBox box;
        box.setMask(QStringLiteral("##/##/##"));
        box.setFocus();
        box.setCursorPosition(0);
        type(&box, QStringLiteral("۰۳۰۱۱۵"));
        QCOMPARE(box.Text(), QStringLiteral("03/01/15"));
        box.setText(QStringLiteral("٠٢/١١/٠٩"));
        QCOMPARE(box.Text(), QStringLiteral("02/11/09"));
    }

    // Every window that Forms loads gets the rules before its load step writes its boxes.
    void formsApplyTheRulesToEveryWindow()
    {
        auto *w = Forms::get<LimitedWindow>();
        QCOMPARE(w->name->text(), kLong17);
        QCOMPARE(w->combo->Text(), QStringLiteral("abcdefgh"));
        QCOMPARE(TypingRules::of(w->name)->limit(), 15);
        // Boxes without a length of their own and masked boxes are left as they were.
        QVERIFY(w->free->validator() == nullptr);
        QCOMPARE(w->date->Text(), QStringLiteral("__/__/__"));
        QVERIFY(w->date->validator() == nullptr);
        w->name->end(false);
        type(w->name, QStringLiteral("x"));
        QCOMPARE(w->name->text(), kLong17);
        w->combo->lineEdit()->selectAll();
        type(w->combo->lineEdit(), QStringLiteral("123456"));
        QCOMPARE(w->combo->Text(), QStringLiteral("12345"));
    }

    // What of an arriving text a box takes: all that fits, cut between characters as read.
    void fittingStart_data()
    {
        QTest::addColumn<QString>("arriving");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("freed");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::newRow("fits whole") << QStringLiteral("abc") << 0 << 0 << 5 << QStringLiteral("abc");
        QTest::newRow("shortened") << QStringLiteral("abcdefg") << 0 << 0 << 5 << QStringLiteral("abcde");
        QTest::newRow("persian") << QStringLiteral("خیابان آزادی") << 7 << 0 << 12 << QStringLiteral("خیابا");
        QTest::newRow("surrogate pair kept whole") << QStringLiteral("😀😀😀") << 0 << 0 << 5
                                                   << QStringLiteral("😀😀");
        QTest::newRow("no room for half a pair") << QStringLiteral("😀") << 4 << 0 << 5 << QString();
        QTest::newRow("a letter with its mark") << QStringLiteral("بَبَ") << 0 << 0 << 3 << QStringLiteral("بَ");
        QTest::newRow("the selection's room") << QStringLiteral("abcdefg") << 5 << 2 << 5 << QStringLiteral("ab");
        QTest::newRow("full") << QStringLiteral("x") << 5 << 0 << 5 << QString();
        QTest::newRow("longer stored: nothing more") << QStringLiteral("x") << 7 << 0 << 5 << QString();
        QTest::newRow("longer stored: as long as the selection") << QStringLiteral("xyz") << 7 << 2 << 5
                                                                 << QStringLiteral("xy");
        QTest::newRow("no limit") << QStringLiteral("abc") << 100 << 0 << 0 << QStringLiteral("abc");
    }
    void fittingStart()
    {
        QFETCH(QString, arriving);
        QFETCH(int, length);
        QFETCH(int, freed);
        QFETCH(int, limit);
        QFETCH(QString, kept);
        QCOMPARE(platform::fittingStart(arriving, length, freed, limit), kept);
    }

    void severalLineBox()
    {
        TextBox box;
        box.setMaxLength(5);
        const QString stored = QStringLiteral("a footer stored longer");
        box.setPlainText(stored);
        QCOMPARE(box.toPlainText(), stored);
        box.moveCursor(QTextCursor::End);
        type(&box, QStringLiteral("x"));
        QCOMPARE(box.toPlainText(), stored);
        box.clear();
        type(&box, QStringLiteral("abcdefg"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abcde"));
        // A paste in place of the selection keeps what fits; one undo gives the text back.
        box.selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("0123456789"));
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.toPlainText(), QStringLiteral("01234"));
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.toPlainText(), QStringLiteral("abcde"));
        // A line break counts as one character; a program's longer text stays whole after it.
        box.clear();
        type(&box, QStringLiteral("ab"));
        QTest::keyClick(&box, Qt::Key_Return);
        type(&box, QStringLiteral("cdef"));
        QCOMPARE(box.toPlainText(), QStringLiteral("ab\ncd"));
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.toPlainText(), QStringLiteral("ab\ncd"));
        box.setPlainText(stored);
        QCOMPARE(box.toPlainText(), stored);
        // A longer stored text may be shortened, never lengthened.
        box.moveCursor(QTextCursor::End);
        QTest::keyClick(&box, Qt::Key_Backspace);
        type(&box, QStringLiteral("r"));
        QCOMPARE(box.toPlainText(), stored.chopped(1));
    }

    // A full box offers no paste and shows no pre-edit: nothing could enter. A selection is
    // room again.
    void fullBoxOffersNothing()
    {
        TextBox box;
        box.setMaxLength(5);
        box.show();
        box.setFocus();
        type(&box, QStringLiteral("abcde"));
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        QVERIFY(!box.canPaste());
        std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
        QVERIFY(!menu->findChild<QAction *>(QStringLiteral("edit-paste"))->isEnabled());
        QInputMethodEvent composing(QStringLiteral("y"), {});
        QApplication::sendEvent(&box, &composing);
        QCOMPARE(box.textCursor().block().layout()->preeditAreaText(), QString());
        QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
        QVERIFY(box.canPaste());
        QApplication::sendEvent(&box, &composing);
        QCOMPARE(box.textCursor().block().layout()->preeditAreaText(), QStringLiteral("y"));
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("yz"));
        QApplication::sendEvent(&box, &commit);
        QCOMPARE(box.toPlainText(), QStringLiteral("abcdy"));
        // Without a limit the box is Qt's own.
        box.setMaxLength(0);
        QVERIFY(box.canPaste());
    }
    // A number box of a spin box, emptied by its keys (select all, Backspace), then given a
    // number by a paste or a drop: one Ctrl+Z takes back the arrival alone, a second the
    // deletion. (A right click opens the spin box's own menu, not its line edit's.)
    void spinBoxArrivalInEmptiedBox_data()
    {
        using text_arrival::Way;
        QTest::addColumn<int>("way");
        for (const auto &[way, name] : text_arrival::kWays)
            if (way != Way::Typed && way != Way::InputMethod && way != Way::MenuPaste)
                QTest::newRow(name) << int(way);
    }
    void spinBoxArrivalInEmptiedBox()
    {
        QFETCH(int, way);
        if (!text_arrival::possible(text_arrival::Way(way)))
            QSKIP("no selection to paste on this platform: run under X");
        QWidget window;
        auto *spin = new QSpinBox(&window);
        spin->setRange(1, 1000);
        spin->setValue(125);
        QLineEdit *edit = spin->findChild<QLineEdit *>();
        declareKind(edit, ValueKind::Number);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        spin->setFocus();
        QTest::keySequence(spin, QKeySequence::SelectAll);
        QTest::keyClick(spin, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString());
        // The mouse and drops reach its line edit; keys its focus widget, the spin box.
        text_arrival::arrive(edit, text_arrival::Way(way), QStringLiteral("۴۲"));
        QCOMPARE(edit->text(), QStringLiteral("42"));
        QTest::keySequence(spin, QKeySequence::Undo);
        QCOMPARE(edit->text(), QString());
        QTest::keySequence(spin, QKeySequence::Undo);
        QCOMPARE(edit->text(), QStringLiteral("125"));
        QTest::keySequence(spin, QKeySequence::Redo);
        QCOMPARE(edit->text(), QString());
        QTest::keySequence(spin, QKeySequence::Redo);
        QCOMPARE(edit->text(), QStringLiteral("42"));
    }

    // A right click on a spin box opens the spin box's own menu: its Paste goes through the
    // gate as the line edit's does (Persian digits and marks read, a text that is no number
    // not taken), and its own items are still there.
    void spinBoxMenuPaste_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Persian digits") << QStringLiteral("۴۲") << QStringLiteral("42");
        QTest::newRow("marks around") << QStringLiteral("\u200F۱۲\u200E") << QStringLiteral("12");
        QTest::newRow("no number") << QStringLiteral("۱۵۰ هزار") << QStringLiteral("125");
    }
    void spinBoxMenuPaste()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        QWidget window;
        auto *spin = new QSpinBox(&window);
        spin->setRange(1, 1000);
        spin->setValue(125);
        QLineEdit *edit = spin->findChild<QLineEdit *>();
        declareKind(edit, ValueKind::Number);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        spin->setFocus();
        QTest::keySequence(spin, QKeySequence::SelectAll);
        QApplication::clipboard()->setText(pasted);
        bool found = false;
        int items = 0;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            items = int(menu->actions().size());
            // Its Paste is the action that shows the paste keys.
            const QString keys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
            for (QAction *a : menu->actions())
                if (a->text().endsWith(u'\t' + keys)) {
                    found = true;
                    a->trigger();
                }
            menu->close();
        });
        const QPoint at = spin->rect().center();
        QContextMenuEvent open(QContextMenuEvent::Mouse, at, spin->mapToGlobal(at));
        QApplication::sendEvent(spin, &open);
        QVERIFY(found);
        QVERIFY(items > 8);  // Qt's own items too (select all, step up and down)
        QCOMPARE(edit->text(), expected);
    }
};

QTEST_MAIN(TestTyping)
#include "test_typing.moc"
