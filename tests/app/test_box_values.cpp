// Every box that holds a number, a date or a code, in every window the program opens, found by
// walking the window's widgets: text copied from Persian documents, web pages and spreadsheet
// cells (Persian and Arabic-Indic digits, U+066B, direction marks, blanks, line ends, a word or
// a time after it) arriving each way (Ctrl+V, the menu's paste, a middle click, a drop, an
// input method's commit) leaves the value the clerk meant, or the box as it was; never another
// value. What the readers make of those values where the program reads them: the visit amounts'
// total, the clinic profile's centre kind, a K with the Persian decimal point.
//
// A drag from another program (this program run again as the source, the mouse moved by
// xdotool) onto the income window's year box, whose validator refuses it, is refused while it
// moves, and that program keeps its text: ctest runs this program a second time under Xvfb.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QtTest>
#include <optional>

#include "app/clinic_profile.h"
#include "app/window_catalog.h"
#include "appointments/Form2.h"
#include "appointments/nobat.h"
#include "appointments/paziresh.h"
#include "common/text_services.h"
#include "entry/visit_rules.h"
#include "finance/daramadha.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/typing.h"
#include "platform/value_readers.h"
#include "entry/inp_khedmat.h"
#include "platform/flexgrid.h"
#include "test_database.h"
#include "other_program.h"
#include "text_arrival.h"
#include "box_contents.h"
#include "../appointments/entry_windows.h"

using platform::Forms;
using platform::Messages;
using platform::ValueKind;
using text_arrival::Way;

namespace {

using box_contents::Content;
using box_contents::contents;
using box_contents::RLM;
using box_contents::LRM;

// What a box holds as the clerk reads it.
QString valueOf(QWidget* box)
{
    if (auto* masked = qobject_cast<platform::MaskEdBox*>(box))
        return masked->Text();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    return qobject_cast<QLineEdit*>(box)->text();
}

QString wayName(Way way)
{
    if (way == Way::ShiftInsert)
        return QStringLiteral("Shift+Insert");
    for (const auto& [w, name] : text_arrival::kAllWays)
        if (w == way)
            return QString::fromLatin1(name);
    return QString::number(int(way));
}

// A title as the decided key compares it: yeh and kaf in one form, a half-space and every run
// of blanks one blank, blanks and format characters (Unicode Cf) and tatweel off the ends.
QString titleKeyOf(QString text)
{
    text.replace(QChar(0x06CC), QChar(0x064A)).replace(QChar(0x0649), QChar(0x064A)).replace(QChar(0x06A9), QChar(0x0643));
    const auto off = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Format || c == QChar(0x0640); };
    qsizetype from = 0, to = text.size();
    while (from < to && off(text[from]))
        ++from;
    while (to > from && off(text[to - 1]))
        --to;
    QString out;
    for (QChar c : QStringView(text).mid(from, to - from)) {
        const bool blank = c.isSpace() || c == QChar(0x200C);
        if (blank && out.endsWith(u' '))
            continue;
        out += blank ? QChar(u' ') : c;
    }
    return out;
}

// A title as the Persian keyboard spells it: its yeh and kaf, a half-space for a blank.
QString persianKeyboard(QString title)
{
    return title.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9)).replace(u' ', QChar(0x200C));
}

// An editable combo of titles: a title copied with a line end, a direction mark, a blank or a
// format character after it (a byte-order mark before it), or spelled as the Persian keyboard
// spells it, leaves the title, every way in (typed: the same without the line end). Faults are
// added to `faults`; the count of arrivals is returned.
int titleFaults(QWidget* w, QComboBox* combo, QStringList& faults)
{
    if (combo->count() == 0)
        return 0;
    // An item other than the one on show, so that taking nothing shows.
    QString title = combo->itemText(combo->count() - 1);
    for (int i = combo->count() - 1; i >= 0 && title == combo->currentText(); --i)
        title = combo->itemText(i);
    if (title.trimmed().isEmpty())
        return 0;
    const struct {
        const char* name;
        QString before, after;
        bool persian = false;
    } endings[] = {{"a copied cell's CR LF", {}, QStringLiteral("\r\n")},
                   {"an RLM", {}, RLM},
                   {"a no-break blank", {}, QStringLiteral("\u00A0")},
                   {"a blank", {}, QStringLiteral(" ")},
                   {"a thin blank", {}, QStringLiteral("\u2009")},
                   {"a half-space", {}, QStringLiteral("\u200C")},
                   {"a zero-width space", {}, QStringLiteral("\u200B")},
                   {"a word joiner", {}, QStringLiteral("\u2060")},
                   {"a byte-order mark before", QStringLiteral("\uFEFF"), {}},
                   {"the Persian keyboard's spelling", {}, {}, true}};
    const Way ways[] = {Way::CtrlV, Way::ShiftInsert, Way::MenuPaste, Way::MiddleClick,
                        Way::Drop,  Way::Commit,      Way::Typed};
    int tried = 0;
    for (const auto& e : endings) {
        const QString spelled = e.persian ? persianKeyboard(title) : title;
        if (e.persian && spelled == title)
            continue;
        for (const Way way : ways) {
            if (!text_arrival::possible(way) || !combo->isVisibleTo(w) || !combo->isEnabled())
                continue;
            const QString arriving = e.before + spelled + (way == Way::Typed && e.after.contains(u'\n') ? QString() : e.after);
            combo->setEditText(QString());
            text_arrival::arrive(combo, way, arriving);
            ++tried;
            const QString now = combo->currentText();
            const bool marks = std::any_of(now.begin(), now.end(), [](QChar c) {
                const char16_t u = c.unicode();
                return c.category() == QChar::Other_Control || u == 0x200E || u == 0x200F || u == 0x061C
                       || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
            });
            if (marks || titleKeyOf(now) != titleKeyOf(title))
                faults << QStringLiteral("%1 \"%2\" %3, %4: \"%5\"")
                              .arg(combo->objectName(), title, QString::fromLatin1(e.name), wayName(way), now);
        }
    }
    return tried;
}

// Whether a number box holds money (a price, tariff, amount, payment or expense): its kind.
std::optional<bool> moneyBox(QWidget* box)
{
    return platform::valueKindOf(box) == ValueKind::Money;
}

// The number a number box is meant to hold of a content: "?" where a money box and a count
// hold different values and the box does not say which it is.
QString numberMeant(const Content& c, std::optional<bool> money)
{
    if (!money)
        return box_contents::amountOf(c) == c.number ? c.number : QStringLiteral("?");
    return *money ? box_contents::amountOf(c) : c.number;
}

// The value a box's text holds as the window reads it, through the box kind's reader: a
// masked box's text as it shows, a code's code, a number or money box's number ("" for none).
QString reading(ValueKind kind, bool masked, const QString& text)
{
    // A mask partly filled holds no date or time yet (the save refuses it): none.
    if (masked)
        return text.contains(platform::MaskEdBox::promptChar()) ? QString() : text;
    if (kind == ValueKind::Code)
        return platform::readers::code(text);
    const std::optional<double> value = platform::readers::boxValue(text, kind);
    return value ? QString::number(*value, 'g', 15) : QString();
}

// A kind read as a number: every kind but a line, lines, a code and a date.
bool numeric(ValueKind kind)
{
    return kind != ValueKind::Line && kind != ValueKind::Lines && kind != ValueKind::Code && kind != ValueKind::Date;
}

// The kind a box holds: a masked box of a date mask is a date; others as they declare.
ValueKind kindOf(QLineEdit* box, QString* mask)
{
    if (auto* masked = qobject_cast<platform::MaskEdBox*>(box)) {
        *mask = masked->Mask();
        return masked->Mask().contains(u'/') ? ValueKind::Date : ValueKind::Line;
    }
    return platform::valueKindOf(box);
}

// The windows of the menu, the toolbar and quick access, and the appointment windows.
const char* const kCatalogue[] = {"ozvha",     "tashkhis",          "takhasos",     "bimeha",
                                  "frm_khedmat", "pezeshk",         "hamkar",       "bimar",
                                  "inp_khedmat", "inp_khedmat_min", "sabetha",      "sendingall",
                                  "rep_sending", "rep_sending_tamin", "rep_sending_nm", "rep_mahane",
                                  "rep_karkerd", "hazineh",         "daramadha",    "bim_takmili",
                                  "srchfnsik4filerep", "frm_start"};

QWidget* openWindow(const QString& name)
{
    if (name == QLatin1String("paziresh"))
        return Forms::show<paziresh>();
    if (name == QLatin1String("nobat"))
        return Forms::show<nobat>();
    if (name == QLatin1String("Form2"))
        return Forms::show<Form2>();
    const QSet<QWidget*> before(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end());
    if (!WindowCatalog::open(name))
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<platform::Window*>(w) && w->objectName() == name)
            return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<platform::Window*>(w) && !before.contains(w))
            return w;
    return nullptr;
}

// A one-line box of text: a line copied with its line end, or several lines, leave the first
// line without its break; a tab is a blank. Faults are added to `faults`; the count of
// arrivals is returned.
QStringList g_lineFaults;
int lineFaults(QWidget* w, QLineEdit* box)
{
    struct Line {
        const char* name;
        QString arriving, meant;
    };
    const Line lines[] = {
        {"a copied line's CR LF", QStringLiteral("کريمي\r\n"), QStringLiteral("کريمي")},
        {"several lines", QStringLiteral("کريمي\nتهران\n"), QStringLiteral("کريمي")},
        {"a tab", QStringLiteral("a\tb"), QStringLiteral("a b")},
    };
    const Way ways[] = {Way::CtrlV, Way::MenuPaste, Way::MiddleClick, Way::Drop, Way::Commit};
    int tried = 0;
    for (const Line& l : lines)
        for (const Way way : ways) {
            if (!text_arrival::possible(way) || !box->isVisibleTo(w) || !box->isEnabled() || box->isReadOnly())
                continue;
            box->setText(QString());
            box->setFocus(Qt::MouseFocusReason);
            QCoreApplication::processEvents();
            const QString start = box->text();
            text_arrival::arrive(box, way, l.arriving);
            ++tried;
            const QString now = box->text();
            const bool control = std::any_of(now.begin(), now.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
            // A window may write into a box as the focus reaches it (a combo's item, a word
            // for a code): the line is taken beside what it holds, never a second line.
            const bool taken = now.contains(l.meant) && now.size() <= start.size() + l.meant.size()
                               && !now.contains(QStringLiteral("تهران"));
            if (control || (now != start && !taken))
                g_lineFaults << QStringLiteral("%1 %2, %3: \"%4\"")
                                    .arg(box->objectName().isEmpty() && box->parentWidget() ? box->parentWidget()->objectName()
                                                                                            : box->objectName(),
                                         QString::fromLatin1(l.name), QString::number(int(way)), now);
        }
    return tried;
}

bool underX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

}  // namespace

class TestBoxValues : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }
    void everyBox_data();
    void everyBox();
    void readersOfTheValues();
    void visitAmountsTypedInPersianDigits();
    void prescriptionsStoreWhatWasMeant_data();
    void prescriptionsStoreWhatWasMeant();
    void countBoxesAreNumbers_data();
    void countBoxesAreNumbers();
    void nationalCodeIsACode();
    void yearBoxDropAnswer();
    void yearBoxDragFromAnotherProgram();
};

void TestBoxValues::everyBox_data()
{
    QTest::addColumn<QString>("window");
    for (const char* name : kCatalogue)
        QTest::newRow(name) << QString::fromLatin1(name);
    for (const char* name : {"paziresh", "nobat", "Form2"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestBoxValues::everyBox()
{
    QFETCH(QString, window);
    TestDatabase db;
    QWidget* w = openWindow(window);
    QVERIFY2(w, qPrintable(window));
    QStringList faults;
    int tried = 0;
    int lines = 0;
    int titles = 0;
    QSet<QWidget*> boxes;
    const Way ways[] = {Way::Typed, Way::CtrlV, Way::ShiftInsert, Way::MenuPaste,
                        Way::MiddleClick, Way::Drop, Way::Commit};
    const QList<Content> table = contents();
    const auto usable = [w](QWidget* box) {
        auto* line = qobject_cast<QLineEdit*>(text_arrival::shown(box));
        return box->isVisibleTo(w) && box->isEnabled() && line && !line->isReadOnly();
    };
    // Every line box, and every editable combo as the box it is (its line edit is walked as
    // the combo).
    QList<QWidget*> walked;
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(box->parentWidget()))
            walked << box;
    for (QComboBox* combo : w->findChildren<QComboBox*>())
        if (combo->isEditable() && combo->lineEdit())
            walked << combo;
    for (QWidget* box : walked) {
        if (!usable(box))
            continue;
        auto* combo = qobject_cast<QComboBox*>(box);
        auto* line = qobject_cast<QLineEdit*>(text_arrival::shown(box));
        QString mask;
        ValueKind kind = combo ? platform::valueKindOf(combo) : kindOf(line, &mask);
        const bool time = mask.contains(u':');
        if (combo && !numeric(kind) && kind != ValueKind::Code) {
            lines += lineFaults(w, line);
            titles += titleFaults(w, combo, faults);
            continue;
        }
        if (kind == ValueKind::Line && mask.isEmpty()) {
            lines += lineFaults(w, line);
            continue;
        }
        if (kind != ValueKind::Date && !numeric(kind) && kind != ValueKind::Code && !time)
            continue;
        if (kind == ValueKind::Date && !mask.contains(u'/'))
            continue;
        boxes.insert(box);
        const QString boxName = box->objectName();
        const int limit = mask.isEmpty() ? platform::TypingRules::of(line)->limit() : 0;
        const std::optional<bool> money = numeric(kind) ? moneyBox(box) : std::optional<bool>(false);
        for (const Content& c : table) {
            QString meant = time                         ? c.time
                            : numeric(kind) ? numberMeant(c, money)
                            : kind == ValueKind::Code   ? c.code
                            : mask.section(u'/', 0, 0).size() == 4 ? c.longDate
                                                                      : c.shortDate;
            // What no box of this kind is for is tried where it costs little: typed and
            // pasted into a number or code box (a date into a count), not into every mask.
            if (meant == QLatin1String("-") && !mask.isEmpty())
                continue;
            const bool anyValue = meant == QLatin1String("-") || meant == QLatin1String("?");
            const bool fits = anyValue || limit <= 0 || meant.size() <= limit;
            if (!fits)
                meant.clear();
            // What each way left, as the window reads the box: empty when it took nothing.
            QStringList each;
            QString first;
            bool wrong = false, disagree = false;
            for (const Way way : ways) {
                if (!text_arrival::possible(way))
                    continue;
                const QString arriving = way == Way::Typed ? box_contents::typedKeys(c.arriving) : c.arriving;
                // Keys beyond a box's length are not taken, one by one: the length rule's matter.
                if (way == Way::Typed && limit > 0 && arriving.size() > limit)
                    continue;
                if (!usable(box))
                    break;  // a window's reaction to an earlier arrival closed the box
                if (auto* masked = qobject_cast<platform::MaskEdBox*>(box))
                    masked->setText(QString());
                else if (combo)
                    combo->setEditText(QString());
                else
                    line->setText(QString());
                const QString start = valueOf(box);
                box->setFocus(Qt::MouseFocusReason);
                line->setCursorPosition(0);
                text_arrival::arrive(box, way, arriving);
                ++tried;
                const QString now = valueOf(box);
                const QString value = now == start ? QString() : reading(kind, !mask.isEmpty(), now);
                if (each.isEmpty())
                    first = value;
                disagree = disagree || value != first;
                wrong = wrong || !(anyValue || value == meant
                                   // a paste the box's own validator refuses
                                   || (value.isEmpty() && way != Way::Typed && line->validator() && !time
                                       && kind != ValueKind::Date));
                each << QStringLiteral("%1 \"%2\"").arg(wayName(way), value.isEmpty() ? QStringLiteral("none") : value)
                            + (value.isEmpty() || value == now ? QString() : QStringLiteral(" (shows \"%1\")").arg(now));
            }
            // Every way the value meant, and every way the same value, or every way none.
            if (wrong || disagree)
                faults << QStringLiteral("%1 (%2) %3: %4meant %5: %6")
                              .arg(boxName, !mask.isEmpty() ? mask : kind == ValueKind::Code ? QStringLiteral("code") : QStringLiteral("number"),
                                   QString::fromLatin1(c.name), disagree ? QStringLiteral("the ways disagree; ") : QString(),
                                   meant.isEmpty() ? QStringLiteral("none") : meant == QLatin1String("-") ? QStringLiteral("any") : meant,
                                   each.join(QStringLiteral(", ")));
        }
    }
    qInfo("%s: %d boxes, %d arrivals; %d lines of text; %d titles", qPrintable(window), int(boxes.size()), tried,
          lines, titles);
    faults += std::exchange(g_lineFaults, {});
    if (tried == 0 && lines == 0 && titles == 0)
        QSKIP("no box of a number, a date or a code in this window");
    // Each fault on its own line (a failure's message is cut short).
    for (const QString& fault : faults)
        qInfo("fault: %s: %s", qPrintable(window), qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults.size()).arg(faults.value(0))));
}

// Where the program reads a box's value, it reads it through the number reader.
void TestBoxValues::readersOfTheValues()
{
    // Five visits of ۱۲۶۰۰۰۰ typed as the Persian keyboard gives them: 6,300,000.
    QVector<QPair<QString, QString>> visits;
    for (const char* date : {"05/09/01", "05/09/02", "05/09/03", "05/09/04", "05/09/05"})
        visits.append({QString::fromLatin1(date), QStringLiteral("۱۲۶۰۰۰۰")});
    QCOMPARE(visits::amountTotal(visits), 6300000.0);
    visits.last().second = RLM + QStringLiteral("1260000");
    QCOMPARE(visits::amountTotal(visits), 6300000.0);
    // The clinic profile's centre kind typed "۱": a physician's centre.
    QCOMPARE(clinic::CentreKind::wordOnLeaving(QStringLiteral("۱")), QStringLiteral("پزشک"));
    QCOMPARE(clinic::CentreKind::wordOnLeaving(QStringLiteral("۲")), QStringLiteral("دندانپزشک"));
    // A K typed with the Persian decimal point.
    QCOMPARE(clinic::typedNumber(QStringLiteral("۳٫۵")), 3.5);
    QCOMPARE(LeadingNumber(QStringLiteral("۳٫۵")), 3.5);
}

// The full window: five visits whose amount "مبلغ فرانشيز" is typed ۱۲۶۰۰۰۰ as the Persian
// keyboard gives it, the sessions typed ۶: the patient's share counts every visit, as the
// stored payments do.
void TestBoxValues::visitAmountsTypedInPersianDigits()
{
    using namespace entry_windows;
    TestDatabase db;
    setUpInsurers();
    addPeople();
    Entry e = open(QStringLiteral("full"));
    e.newRecord();
    beginNewPatient(e);
    choose(e.insurer, kMedical);
    if (e.fund->isVisible())
        choose(e.fund, QStringLiteral("روستايي"));
    e.fillRest();
    auto* w = static_cast<inp_khedmat*>(e.w);
    retype(w->Text26, QStringLiteral("۶"));
    QCOMPARE(w->Text26->text(), QStringLiteral("6"));
    for (int visit = 0; visit < 5; ++visit) {
        w->Text32->setText(QStringLiteral("02/05/0%1").arg(visit + 3));
        retype(w->Text33, QStringLiteral("۱۲۶۰۰۰۰"));
        QCOMPARE(w->Text33->text(), QStringLiteral("1260000"));
        QTest::mouseClick(w->Command12, Qt::LeftButton);
    }
    QCOMPARE(w->MSHFlexGrid1->TextMatrix(2, 2), QStringLiteral("1260000"));
    QCOMPARE(save(e), QStringList{kSaved});
    const QVariant key = claimField(QStringLiteral("kh_autocode"));
    const double paid = scalar(QStringLiteral("SELECT sum(mablagh) FROM pardakhtiha WHERE kh_code = ?"), {key}).toDouble();
    QCOMPARE(paid, 500 + 5 * 1260000.0);
    QCOMPARE(claimField(QStringLiteral("kh_sick_price")).toDouble(), paid);
    QCOMPARE(claimField(QStringLiteral("kh_tedad_fizio")).toInt(), 6);
}

// The three prescription windows: a booklet number copied from a spreadsheet cell (a direction
// mark before it, its line end after it) and a first-session date copied from a Persian
// document arrive each way; F2 stores the number and the date meant, one new patient.
void TestBoxValues::prescriptionsStoreWhatWasMeant_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("booklet");
    QTest::addColumn<QString>("date");  // in the form the date is held, "YY/MM/DD"
    const Way ways[] = {Way::CtrlV, Way::MenuPaste, Way::MiddleClick, Way::Drop, Way::Commit};
    for (const char* window : {"full", "compact", "reception"})
        for (const Way way : ways)
            for (const auto& [w, name] : text_arrival::kAllWays)
                if (w == way) {
                    QTest::addRow("%s, %s, RLM and CR LF", window, name)
                        << QString::fromLatin1(window) << int(way) << RLM + "5551002\r\n" << RLM + "1405 / 09 / 24";
                    QTest::addRow("%s, %s, persian digits, LF", window, name)
                        << QString::fromLatin1(window) << int(way) << "۵۵۵۱۰۰۲\n" << "14050924";
                    QTest::addRow("%s, %s, a word and a time after them", window, name)
                        << QString::fromLatin1(window) << int(way) << "5551002 ش" << "۱۴۰۵/۰۹/۲۴ ش 10:30";
                }
    // Typed on the Persian keyboard, whose Shift+Space gives the zero-width non-joiner: it is
    // no part of the booklet number (stored, the find would not see the patient) nor the date.
    for (const char* window : {"full", "compact", "reception"})
        QTest::addRow("%s, typed, a zero-width non-joiner after the digits", window)
            << QString::fromLatin1(window) << int(Way::Typed) << "۵۵۵۱۰۰۲\u200C" << "۰۵\u200C۰۹۲۴\u200C";
}

void TestBoxValues::prescriptionsStoreWhatWasMeant()
{
    QFETCH(QString, window);
    QFETCH(int, way);
    QFETCH(QString, booklet);
    QFETCH(QString, date);
    if (!text_arrival::possible(Way(way)))
        QSKIP("no selection to paste on this platform: run under X");
    using namespace entry_windows;
    TestDatabase db;
    setUpInsurers();
    addPeople();
    const int patients = scalar(QStringLiteral("SELECT count(*) FROM sick")).toInt();
    Entry e = open(window);
    e.newRecord();
    e.booklet->setFocus(Qt::MouseFocusReason);
    text_arrival::arrive(e.booklet, Way(way), booklet);
    QCOMPARE(e.booklet->text(), QStringLiteral("5551002"));
    // The window has the front again once the menu has closed (offscreen, nothing gives it back).
    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w));
    e.booklet->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(e.booklet, Qt::Key_Return);
    if (e.file) {
        e.file->setFocus(Qt::MouseFocusReason);
        typeChars(e.file, QStringLiteral("901"));
        QTest::keyClick(e.file, Qt::Key_Return);
    }
    e.family->setText(QStringLiteral("F"));
    e.name->setText(QStringLiteral("N"));
    choose(e.insurer, kMedical);
    if (e.fund->isVisible())
        choose(e.fund, QStringLiteral("روستايي"));
    e.fillRest();
    auto* first = e.w->findChild<platform::MaskEdBox*>(QStringLiteral("Text18"));
    QVERIFY(first);
    const QString held = first->Text();  // the date fillRest wrote, kept in the month's order
    first->setText(QString());
    first->setFocus(Qt::MouseFocusReason);
    first->setCursorPosition(0);
    text_arrival::arrive(first, Way(way), date);
    QCOMPARE(first->Text(), QStringLiteral("05/09/24"));
    first->setText(held);  // the window's date checks hold the sessions to their month
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick")).toInt(), patients + 1);
    QCOMPARE(scalar(QStringLiteral("SELECT s_bimcode FROM sick ORDER BY s_autocode DESC LIMIT 1")).toString(),
             QStringLiteral("5551002"));
}

// The count boxes of the three prescription windows (regions, and the K total of each service
// list) hold numbers in each: a date pasted into one by mistake is not taken (it was read as
// 1405 regions in the full window), a count copied with its line end is.
void TestBoxValues::countBoxesAreNumbers_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    for (const char* window : {"full", "compact", "reception"})
        for (const char* box : {"Text25", "Text34", "Text41", "Text36"})
            QTest::addRow("%s, %s", window, box) << QString::fromLatin1(window) << QString::fromLatin1(box);
    QTest::addRow("full, Text42") << QStringLiteral("full") << QStringLiteral("Text42");
}

void TestBoxValues::countBoxesAreNumbers()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    using namespace entry_windows;
    TestDatabase db;
    setUpInsurers();
    addPeople();
    Entry e = open(window);
    e.newRecord();
    auto* count = e.w->findChild<QLineEdit*>(box);
    QVERIFY(count);
    QCOMPARE(platform::valueKindOf(count), ValueKind::Number);
    count->setEnabled(true);  // a K box waits for its region: the box itself is what is tried
    count->setText(QString());
    count->setFocus(Qt::MouseFocusReason);
    text_arrival::arrive(count, Way::CtrlV, QStringLiteral("1405/09/02"));
    QCOMPARE(count->text(), QString());
    text_arrival::arrive(count, Way::CtrlV, RLM + QStringLiteral("۲\r\n"));
    QCOMPARE(count->text(), QStringLiteral("2"));
}

// The patient's national code is a code in the full window as in the patients window: copied
// as Persian documents write it (Persian digits, parted by dashes), both take it alike; the full
// window refused it as a number.
void TestBoxValues::nationalCodeIsACode()
{
    using namespace entry_windows;
    TestDatabase db;
    setUpInsurers();
    addPeople();
    Entry e = open(QStringLiteral("full"));
    e.newRecord();
    beginNewPatient(e);
    auto* national = e.w->findChild<QLineEdit*>(QStringLiteral("Text4"));
    QVERIFY(national);
    QCOMPARE(platform::valueKindOf(national), ValueKind::Code);
    national->setFocus(Qt::MouseFocusReason);
    text_arrival::arrive(national, Way::CtrlV, RLM + QStringLiteral("۰۰۱-۲۳۴۵۶۷-۸\r\n"));
    QCOMPARE(national->text(), QStringLiteral("001-234567-8"));
    Forms::unloadAll();
    Forms::destroyPending();
    QWidget* patients = openWindow(QStringLiteral("bimar"));
    QVERIFY(patients);
    auto* same = patients->findChild<QLineEdit*>(QStringLiteral("Text4"));
    QVERIFY(same);
    QCOMPARE(platform::valueKindOf(same), ValueKind::Code);
    same->setFocus(Qt::MouseFocusReason);
    text_arrival::arrive(same, Way::CtrlV, RLM + QStringLiteral("۰۰۱-۲۳۴۵۶۷-۸\r\n"));
    QCOMPARE(same->text(), QStringLiteral("001-234567-8"));
}

// The income window's year box takes two digits (its validator): a drop of "1a" is answered
// "refused" while it moves, and nothing changes.
void TestBoxValues::yearBoxDropAnswer()
{
    TestDatabase db;
    auto* w = Forms::show<daramadha>();
    QVERIFY(w);
    w->Text5->setText(QString());
    // While it moves: a drag offering a move, as another program's does, is refused.
    for (const char* text : {"1a", "123"}) {
        QMimeData data;
        data.setText(QString::fromLatin1(text));
        const QPoint at = w->Text5->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->Text5, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->Text5, &move);
        QVERIFY2(!move.isAccepted(), text);
    }
    QCOMPARE(text_arrival::arrive(w->Text5, Way::Drop, QStringLiteral("1a")), Qt::IgnoreAction);
    QCOMPARE(w->Text5->text(), QString());
    QCOMPARE(text_arrival::arrive(w->Text5, Way::Drop, QStringLiteral("123")), Qt::IgnoreAction);
    QCOMPARE(w->Text5->text(), QString());
    QVERIFY(text_arrival::arrive(w->Text5, Way::Drop, QStringLiteral("۰۵")) != Qt::IgnoreAction);
    QCOMPARE(w->Text5->text(), QStringLiteral("05"));
}

void TestBoxValues::yearBoxDragFromAnotherProgram()
{
    if (!underX())
        QSKIP("a drag from another program needs an X server: run under X");
    TestDatabase db;
    auto* w = Forms::show<daramadha>();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->move(0, 0);
    w->Text5->setText(QString());
    w->Text5->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    const QPoint dropAt = w->Text5->mapToGlobal(w->Text5->rect().center());
    QString left;
    other_program::dragFrom(QStringLiteral("1a"), w, dropAt, [w] { QCOMPARE(w->Text5->text(), QString()); }, &left);
    QCOMPARE(left, QStringLiteral("1a"));
}

int main(int argc, char** argv)
{
    if (other_program::isDragSource(argc, argv))
        return other_program::dragSource(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    platform::setTestMode(true);
    TestBoxValues test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_box_values.moc"
