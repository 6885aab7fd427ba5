// The rows the windows store from what arrived in their boxes: every box a window saves, and
// every editable combo whose title the window turns into a code, walked by name from the
// window's save (the box and the column it writes). What a box should give is decided by the
// column: a number column holds the number meant, a code or date column the code or date, a
// title's column the code the window stores when the title is picked from the list. So a box
// declared with the wrong kind fails here, however its own text looks.
//
// Text copied from Persian documents, web pages, spreadsheet cells and messaging apps arrives
// each way a clerk puts it there: Ctrl+V and Shift+Insert as key presses to the focus widget,
// the menu's paste, a middle click, a drop, an input method's commit to the focus widget, and
// typed key by key. ctest runs this program a second time under Xvfb (the middle click).

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QtTest>
#include <functional>

#include "app/sabetha.h"
#include "appointments/nobat.h"
#include "clinical/frm_files.h"
#include "common/database.h"
#include "finance/hazineh.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/testmode.h"
#include "platform/typing.h"
#include "platform/xpcombo.h"
#include "refdata/bimar.h"
#include "refdata/bimeha.h"
#include "refdata/frm_khedmat.h"
#include "test_database.h"
#include "test_rows.h"
#include "text_arrival.h"
#include "box_contents.h"
#include "../appointments/entry_windows.h"

using platform::Forms;
using platform::Messages;
using text_arrival::Way;

namespace {

using box_contents::RLM;

// What a text column holds (a number column holds a number, or a combo's title as its code;
// `NumberedCode`: a number column holding a list's code, read as a code).
enum class Held { Code, Date, Time, Line, NumberedCode };

// A box or editable combo and the column the window's save writes from it.
struct Column {
    const char* box;
    const char* column;
    Held held = Held::Code;       // for a text column
    const char* table = nullptr;  // when not the window's own table
    const char* title = nullptr;  // the title tried, when not any other than the one on show
};

// A window that saves: opened, a new record begun (`n` tells one record from another), its
// save (what it told the user, but for its note of success), the table it writes (the row
// last written is read back), and its boxes' columns. `confirm`: a title is confirmed with
// Enter, as the clerk does in the prescription windows.
struct Saving {
    const char* window;
    const char* table;
    std::function<QWidget*()> open;
    std::function<void(QWidget*, int n)> begin;
    std::function<QStringList(QWidget*)> save;
    QList<Column> columns;
    bool confirm = false;
    bool typed = true;  // tried typed key by key too
    bool keyed = false;  // each way's row is removed once read: the next way's save of the same code is a new row
    // The window opened again for each way of the titles: each way's new patient begins in a
    // prescription window of its own.
    std::function<QWidget*()> reopen = nullptr;
};

QWidget* child(QWidget* w, const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name)); }

void click(QWidget* w, const char* button)
{
    auto* b = w->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    b->click();
    QCoreApplication::processEvents();
}

void typeChars(QWidget* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, at, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

const QString kBooklet = QStringLiteral("1234567");

// The prescription window open now.
entry_windows::Entry g_entry;

QStringList told() { return Messages::shown(); }

Saving entryWindow(const char* window)
{
    using namespace entry_windows;
    const QList<Column> titles = {{"XPCombo1", "s_sex", Held::Code, "sick", "زن"},
                                  {"XPCombo2", "s_bm_k", Held::Code, "sick", "خدمات درماني"},
                                  {"XPCombo9", "box", Held::Code, "sick", "روستايي"},
                                  {"XPCombo6", "kh_tashkhis", Held::Code, "khadamat"}};
    return {window, "sick",
            [window] {
                setUpInsurers();
                g_entry = entry_windows::open(QString::fromLatin1(window));
                return static_cast<QWidget*>(g_entry.w);
            },
            [](QWidget*, int n) {
                g_entry.newRecord();
                typeBookletAndFile(g_entry, QStringLiteral("55%1").arg(n), QStringLiteral("90%1").arg(n));
                g_entry.family->setText(QStringLiteral("F"));
                g_entry.name->setText(QStringLiteral("N"));
            },
            [](QWidget*) {
                g_entry.fillRest();
                QStringList shown = entry_windows::save(g_entry);
                shown.removeAll(kSaved);
                return shown;
            },
            titles, true, true, false, [window] {
                g_entry = entry_windows::open(QString::fromLatin1(window));
                return static_cast<QWidget*>(g_entry.w);
            }};
}

QList<Saving> savings()
{
    return {
        {"bimar", "sick", [] { return static_cast<QWidget*>(Forms::show<bimar>()); },
         [](QWidget* w, int n) {
             click(w, "Command1");
             typeChars(child(w, "Text1"), QStringLiteral("90%1").arg(n));
         },
         [](QWidget* w) {
             click(w, "Command7");
             return told();
         },
         {{"Text2", "s_family", Held::Line},
          {"Text3", "s_name", Held::Line},
          {"Text4", "s_melli"},
          {"Text5", "vazn"},
          {"Text6", "s_bdate", Held::Date},
          {"Text7", "s_bimcode"},
          {"text8", "s_db_validate", Held::Date},
          {"Text9", "ghad"},
          {"Text10", "s_address", Held::Line},
          {"Text11", "tel"},
          {"Text12", "mob"},
          {"XPCombo1", "s_sex"},
          {"XPCombo2", "s_bm_k"},
          {"XPCombo9", "box"},
          {"XPCombo3", "s_daftar_k"}}},
        {"hazineh", "hazineh", [] { return static_cast<QWidget*>(Forms::show<hazineh>()); },
         [](QWidget* w, int) { click(w, "Command2"); },
         [](QWidget* w) {
             click(w, "Command1");
             return told();
         },
         {{"Text1", "h_date", Held::Date},
          {"Text2", "haz_code", Held::NumberedCode},
          {"Text3", "mablagh"},
          {"Text4", "tavasot", Held::NumberedCode},
          {"Text5", "mahal", Held::NumberedCode},
          {"Combo1", "haz_code"},
          {"Combo2", "tavasot"},
          {"Combo3", "mahal"}}},
        {"nobat", "nobat_temp", [] { return static_cast<QWidget*>(Forms::show<nobat>()); },
         [](QWidget* w, int) { qobject_cast<QLineEdit*>(child(w, "Text7"))->setText(kBooklet); },
         [](QWidget* w) {
             click(w, "Command1");
             return told();
         },
         {{"Text32", "jdate", Held::Date},
          {"Text33", "jsaat", Held::Time},
          {"Text11", "jcommant", Held::Line},
          {"Text10", "jmablagh"}}},
        {"sabetha", "sabetha", [] { return static_cast<QWidget*>(Forms::show<sabetha>()); }, [](QWidget*, int) {},
         [](QWidget* w) {
             click(w, "Command6");
             return told();
         },
         {{"Text2", "markaz_name", Held::Line},
          {"Text3", "co_code"},
          {"Text5", "fanni_nezam_code"},
          {"Text6", "fanni_melli"},
          {"Text7", "fanni_name", Held::Line},
          {"Text10", "tel"},
          {"Text11", "mob"},
          {"Text15", "city", Held::Line}}},
        {"bimeha", "bime", [] { return static_cast<QWidget*>(Forms::show<bimeha>()); },
         [](QWidget* w, int n) {
             click(w, "Command2");
             qobject_cast<QLineEdit*>(child(w, "TextBox3"))->setText(QString::number(900 + n));
         },
         [](QWidget* w) {
             click(w, "Command1");
             return told();
         },
         {{"Textbox2", "bim_name", Held::Line},
          {"Text7", "phis_code"},
          {"Text1", "numof_k"},
          {"Text5", "tedad_ozv"},
          {"Text2", "mab_khosoosi"},
          {"Text3", "mab_dolati"},
          {"Text9", "takhfif"},
          {"Text12", "hesab_no"},
          {"Text15", "form_code"}},
         false, true, true},
        {"frm_khedmat", "khedmat", [] { return static_cast<QWidget*>(Forms::show<frm_khedmat>()); },
         [](QWidget* w, int) { click(w, "XPButton4"); },
         [](QWidget* w) {
             click(w, "XPButton1");
             return told();
         },
         {{"Text1", "kh_code"}, {"Text2", "kh_name", Held::Line}, {"Text3", "tedad_k"}, {"Text10", "en_name", Held::Line}},
         false, true, true},
        {"frm_files", "s_files", [] { return static_cast<QWidget*>(Forms::show<frm_files>()); },
         [](QWidget* w, int n) {
             // Opened for a patient, as the prescription window opens it.
             auto* file = static_cast<frm_files*>(w);
             file->setPatientText(QStringLiteral("Text2"), QStringLiteral("F"));
             file->setPatientText(QStringLiteral("Text1"), QStringLiteral("F-%1").arg(n));
             file->bimar->setText(QString::number(n));
             file->showoffile();
         },
         [](QWidget* w) {
             click(w, "Command4");
             return told();
         },
         {{"XPCombo5", "p_type", Held::Code, nullptr, "Constant"},
          {"XPCombo6", "p_oncet"},
          {"XPCombo7", "p_time"},
          {"XPCombo8", "p_procc", Held::Code, nullptr, "Increase"}}},
        entryWindow("full"),
        entryWindow("compact"),
        entryWindow("reception"),
    };
}

Saving savingOf(const QString& window)
{
    for (const Saving& s : savings())
        if (QLatin1String(s.window) == window)
            return s;
    return {};
}

// What a column holds, from its declared type in the file: a number, or (a text column) as the
// save writes it.
enum class Meaning { Number, Title, Code, Date, Time, Line, NumberedCode };

// The columns' declared types, read once from a new file.
QHash<QString, QString> g_types;

QString typeOf(const QString& table, const Column& c)
{
    const QString key = table + u'.' + QString::fromLatin1(c.column);
    if (!g_types.contains(key)) {
        clinic::Connection conn;
        auto q = conn.exec(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?"),
                           {table, QString::fromLatin1(c.column)});
        g_types[key] = q.next() ? q.value(0).toString().toUpper() : QString();
    }
    return g_types[key];
}

// The largest number the column holds (a small integer's), 0: no bound that matters here.
double largestOf(const QString& table, const Column& c)
{
    return typeOf(table, c) == QLatin1String("SMALLINT") ? 32767 : 0;
}

QString tableOf(const Saving& s, const Column& c)
{
    return QString::fromLatin1(c.table ? c.table : s.table);
}

Meaning meaningOf(const QString& table, const Column& c, QWidget* box)
{
    const QString type = typeOf(c.table ? QString::fromLatin1(c.table) : table, c);
    const bool numeric = !type.contains(QLatin1String("CHAR")) && !type.contains(QLatin1String("TEXT"))
                         && !type.contains(QLatin1String("CLOB")) && !type.isEmpty();
    if (numeric && (box ? qobject_cast<QComboBox*>(box) != nullptr : QByteArray(c.box).contains("Combo")))
        return Meaning::Title;
    if (numeric)
        return c.held == Held::NumberedCode ? Meaning::NumberedCode : Meaning::Number;
    switch (c.held) {
    case Held::Date: return Meaning::Date;
    case Held::Time: return Meaning::Time;
    case Held::Line: return Meaning::Line;
    case Held::Code:
    case Held::NumberedCode: break;
    }
    return Meaning::Code;
}

using box_contents::Content;
using box_contents::contents;

const std::pair<Way, const char*> kWays[] = {
    {Way::Typed, "typed"}, {Way::CtrlV, "Ctrl+V"}, {Way::ShiftInsert, "Shift+Insert"},
    {Way::MenuPaste, "menu paste"}, {Way::MiddleClick, "middle click"}, {Way::Drop, "drop"},
    {Way::Commit, "input method commit"},
};

QString maskOf(QWidget* box)
{
    auto* masked = qobject_cast<platform::MaskEdBox*>(box);
    return masked ? masked->Mask() : QString();
}

// A value each box holds before the content arrives, and again when it took nothing: the
// window saves it as the clerk left it.
QString fillFor(Meaning m, const QString& mask)
{
    switch (m) {
    case Meaning::Number: return QStringLiteral("7");
    case Meaning::NumberedCode: return QStringLiteral("1");
    case Meaning::Code: return QStringLiteral("77");
    case Meaning::Date: return mask.startsWith(QLatin1String("####")) ? QStringLiteral("1404/01/15")
                                                                       : QStringLiteral("04/01/15");
    case Meaning::Time: return QStringLiteral("08:00");
    case Meaning::Line: return QStringLiteral("F");
    case Meaning::Title: break;
    }
    return QString();
}

// The columns of money (prices, tariffs, amounts, payments, expenses): a number with at most
// the rial unit after it. Other number columns are counts, measures and shares.
bool moneyColumn(const Column& c)
{
    static const QSet<QByteArray> money = {"mablagh", "jmablagh", "mab_khosoosi", "mab_dolati", "takhfif"};
    return money.contains(QByteArray(c.column));
}

QString meantFor(const Content& c, Meaning m, const QString& mask, const Column& col)
{
    switch (m) {
    case Meaning::Number: return moneyColumn(col) ? box_contents::amountOf(c) : c.number;
    case Meaning::Code:
    case Meaning::NumberedCode: return c.code;
    case Meaning::Date: return mask.startsWith(QLatin1String("####")) ? c.longDate : c.shortDate;
    case Meaning::Time: return c.time;
    case Meaning::Line: return c.line;
    case Meaning::Title: break;
    }
    return QStringLiteral("-");
}

// Whether some box of the window is for the content.
bool anyBoxFor(const Saving& s, const Content& c)
{
    for (const Column& col : s.columns) {
        const Meaning m = meaningOf(QString::fromLatin1(s.table), col, nullptr);
        if (m == Meaning::Title)
            continue;
        if (meantFor(c, m, QStringLiteral("####"), col) != QLatin1String("-")
            || meantFor(c, m, QStringLiteral("##"), col) != QLatin1String("-"))
            return true;
    }
    return false;
}

void setBox(QWidget* box, const QString& text)
{
    if (auto* masked = qobject_cast<platform::MaskEdBox*>(box))
        masked->setText(text);
    else if (auto* combo = qobject_cast<platform::XPCombo*>(box))
        combo->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setText(text);
}

// Nothing in the box: an empty line, a mask with no digit.
bool emptyBox(QWidget* box)
{
    if (auto* masked = qobject_cast<platform::MaskEdBox*>(box)) {
        const QString text = masked->Text();
        return !std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    }
    if (auto* line = qobject_cast<QLineEdit*>(text_arrival::shown(box)))
        return line->text().isEmpty();
    return true;
}

// Whether the stored value is the one meant, for a column that holds `m`.
bool storedAsMeant(const QVariant& stored, Meaning m, const QString& meant)
{
    switch (m) {
    case Meaning::Number: return !stored.isNull() && stored.toDouble() == meant.toDouble();
    case Meaning::NumberedCode: return !stored.isNull() && stored.toString() == meant;
    case Meaning::Date: {
        QString a = stored.toString(), b = meant;
        return a.remove(u'/') == b.remove(u'/');
    }
    case Meaning::Title:
    case Meaning::Code:
    case Meaning::Time:
    case Meaning::Line: return stored.toString() == meant;
    }
    return false;
}

// A stored value as the ways are compared: a number as a number, a date without its separators.
QString storedValue(const QVariant& stored, Meaning m)
{
    if (stored.isNull())
        return QStringLiteral("null");
    switch (m) {
    case Meaning::Number: return QString::number(stored.toDouble(), 'g', 15);
    case Meaning::Date: return stored.toString().remove(u'/');
    default: return stored.toString();
    }
}

// The row the window wrote last.
QSqlRecord lastRow(const QString& table)
{
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT * FROM %1 WHERE rowid = (SELECT max(rowid) FROM %1)").arg(table));
    return q.next() ? q.record() : QSqlRecord();
}

qint64 lastRowid(const QString& table)
{
    clinic::Connection c;
    return c.scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(table)).toLongLong();
}

// The patient the visit list's booklet number finds.
void addPatient()
{
    clinic::Connection c;
    test_rows::insert(c, QStringLiteral("sick"),
                      {{QStringLiteral("s_bimcode"), kBooklet}, {QStringLiteral("s_file"), QStringLiteral("11")},
                       {QStringLiteral("s_family"), QStringLiteral("F")}, {QStringLiteral("s_name"), QStringLiteral("N")},
                       {QStringLiteral("s_sex"), 0}, {QStringLiteral("s_bm_k"), 105},
                       {QStringLiteral("s_daftar_k"), 1}, {QStringLiteral("box"), 1}});
}

// The expense register's lists: kinds, staff and places, two titles each.
void addVocabularies()
{
    clinic::Connection c;
    const struct {
        const char* table;
        const char* code;
        const char* name;
        QString first, second;
    } lists[] = {{"hazinehha", "h_code", "h_name", QStringLiteral("اجاره مطب"), QStringLiteral("قبض برق")},
                 {"karkonan", "k_code", "k_name", QStringLiteral("منشي"), QStringLiteral("نظافتچي")},
                 {"hazin_mahal", "h_code", "h_name", QStringLiteral("مطب"), QStringLiteral("انبار")}};
    for (const auto& l : lists) {
        int code = 0;
        for (const QString& title : {l.first, l.second})
            test_rows::insert(c, QString::fromLatin1(l.table),
                              {{QString::fromLatin1(l.code), ++code}, {QString::fromLatin1(l.name), title}});
    }
}

// Whether a window saves a box other than its combos.
bool hasBoxes(const Saving& s)
{
    return std::any_of(s.columns.begin(), s.columns.end(),
                       [](const Column& c) { return !QByteArray(c.box).contains("Combo"); });
}

// A title of a combo other than the one it shows.
QString otherTitle(QComboBox* combo)
{
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemText(i) != combo->currentText() && !combo->itemText(i).trimmed().isEmpty())
            return combo->itemText(i);
    return QString();
}

}  // namespace

class TestBoxValuesStored : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        platform::setTestMode(true);
        TestDatabase db;
        for (const Saving& s : savings())
            for (const Column& c : s.columns)
                typeOf(tableOf(s, c), c);
    }
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }
    void everyBoxStored_data();
    void everyBoxStored();
    void everyTitleStored_data();
    void everyTitleStored();
};

void TestBoxValuesStored::everyBoxStored_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("content");
    const QList<Content> table = contents();
    for (const Saving& s : savings())
        for (int i = 0; i < table.size() && hasBoxes(s); ++i)
            if (table[i].stored && anyBoxFor(s, table[i]))
                QTest::addRow("%s, %s", s.window, table[i].name) << QString::fromLatin1(s.window) << i;
}

// The content arrives in every box of the window, each way in turn (typed key by key first),
// and the window saves a new row each time: each column stores what its kind decides, and
// every way stores the same value, or every way refuses (the box takes nothing, or the save
// names a box that holds no value and stores once that box is put right).
void TestBoxValuesStored::everyBoxStored()
{
    QFETCH(QString, window);
    QFETCH(int, content);
    const Content c = contents().at(content);
    TestDatabase db;
    addPatient();
    addVocabularies();
    const Saving s = savingOf(window);
    QWidget* w = s.open();
    QVERIFY2(w, qPrintable(window));
    const QString table = QString::fromLatin1(s.table);
    struct Tried {
        const Column* column;
        Meaning meaning;
        QString meant, shown;
        bool refused = false;  // took nothing, or put right after the save named it
    };
    // Per column: each way's name and what it stored ("refused" when refused).
    QHash<const Column*, QStringList> outcomes;
    QHash<const Column*, QString> firstOutcome;
    QSet<const Column*> disagreeing;
    QStringList faults;
    int n = 0;
    bool anyTried = false;
    for (const auto& [way, wayName] : kWays) {
        if (!text_arrival::possible(way) || (way == Way::Typed && !s.typed))
            continue;
        s.begin(w, ++n);
        QList<Tried> tried;
        // Every box first holds a value of its kind, so that a box the content is not for is
        // saved as a clerk would leave it.
        for (const Column& col : s.columns) {
            QWidget* box = child(w, col.box);
            QVERIFY2(box, col.box);
            const Meaning m = meaningOf(table, col, box);
            if (m != Meaning::Title)
                setBox(box, fillFor(m, maskOf(box)));
        }
        for (const Column& col : s.columns) {
            QWidget* box = child(w, col.box);
            const Meaning m = meaningOf(table, col, box);
            const QString mask = maskOf(box);
            QString meant = meantFor(c, m, mask, col);
            if (m == Meaning::Title || meant == QLatin1String("-"))
                continue;
            // A number the column cannot hold (too large, or a fraction in a small integer's) is
            // another matter.
            if (const double largest = largestOf(table, col);
                m == Meaning::Number && largest > 0 && (meant.toDouble() > largest || meant.contains(u'.')))
                continue;
            auto* line = qobject_cast<QLineEdit*>(text_arrival::shown(box));
            if (!box->isVisibleTo(w) || !box->isEnabled() || !line || line->isReadOnly())
                continue;
            const int limit = mask.isEmpty() ? platform::TypingRules::of(line)->limit() : 0;
            const QString arriving = way == Way::Typed ? box_contents::typedKeys(c.arriving) : c.arriving;
            // Keys beyond a box's length are not taken, one by one: the length rule's matter.
            if (way == Way::Typed && limit > 0 && arriving.size() > limit)
                continue;
            // A value longer than the box takes is not taken (a value the program writes is
            // never cut; a clerk's is).
            if (limit > 0 && meant.size() > limit && meant != QLatin1String("?"))
                meant.clear();
            setBox(box, QString());
            box->setFocus(Qt::MouseFocusReason);
            line->setCursorPosition(0);
            text_arrival::arrive(box, way, arriving);
            const QString shown = line->text();
            // Nothing taken: the box gets a value of its kind again, which the save stores.
            const bool took = !emptyBox(box);
            if (!took)
                setBox(box, fillFor(m, mask));
            tried.append({&col, m, meant, shown, !took});
        }
        if (tried.isEmpty())
            continue;
        anyTried = true;
        const qint64 before = lastRowid(table);
        Messages::reset();
        QStringList told = s.save(w);
        if (!told.isEmpty()) {
            // The save named a box: the boxes whose content is meant to hold no value are put
            // right, as the clerk does, and the window saves again.
            bool putRight = false;
            for (Tried& t : tried) {
                if (t.refused || !(t.meant.isEmpty() || t.meant == QLatin1String("?")))
                    continue;
                QWidget* box = child(w, t.column->box);
                setBox(box, fillFor(t.meaning, maskOf(box)));
                t.refused = putRight = true;
            }
            const QStringList first = told;
            Messages::reset();
            if (putRight)
                told = s.save(w);
            if (!told.isEmpty()) {
                QStringList boxes;
                for (const Tried& t : tried)
                    boxes << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(t.column->box), t.shown);
                faults << QStringLiteral("%1: the save told: %2 (the boxes showed %3)")
                              .arg(QString::fromLatin1(wayName), first.join(QStringLiteral(" / ")), boxes.join(QStringLiteral(", ")));
                continue;
            }
        }
        if (table != QLatin1String("sabetha") && lastRowid(table) <= before) {
            faults << QStringLiteral("%1: the save wrote no row").arg(QString::fromLatin1(wayName));
            continue;
        }
        const QSqlRecord row = lastRow(table);
        for (const Tried& t : tried) {
            const QVariant stored = row.value(QString::fromLatin1(t.column->column));
            const QString fill = fillFor(t.meaning, maskOf(child(w, t.column->box)));
            const QString outcome = t.refused ? QStringLiteral("refused") : storedValue(stored, t.meaning);
            // Refused or not, what it stores is the value meant, or what the box held before.
            const bool right = t.meant == QLatin1String("?")
                                   ? (t.refused ? storedAsMeant(stored, t.meaning, fill) : true)
                                   : storedAsMeant(stored, t.meaning, t.meant.isEmpty() ? fill : t.meant)
                                         && t.refused == t.meant.isEmpty();
            if (!right)
                faults << QStringLiteral("%1 → %2, %3: stored \"%4\"%5, meant %6 (the box showed \"%7\")")
                              .arg(QString::fromLatin1(t.column->box), QString::fromLatin1(t.column->column),
                                   QString::fromLatin1(wayName), stored.toString(),
                                   t.refused ? QStringLiteral(" (refused)") : QString(),
                                   t.meant.isEmpty() ? QStringLiteral("refused") : QStringLiteral("\"%1\"").arg(t.meant), t.shown);
            if (!firstOutcome.contains(t.column))
                firstOutcome[t.column] = outcome;
            else if (firstOutcome[t.column] != outcome)
                disagreeing.insert(t.column);
            outcomes[t.column] << QStringLiteral("%1 %2").arg(QString::fromLatin1(wayName), outcome);
        }
        if (s.keyed) {
            clinic::Connection conn;
            conn.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT max(rowid) FROM %1)").arg(table));
        }
    }
    if (!anyTried)
        QSKIP("no box of this window holds this content");
    for (const Column* col : std::as_const(disagreeing))
        faults << QStringLiteral("%1 → %2: the ways disagree: %3")
                      .arg(QString::fromLatin1(col->box), QString::fromLatin1(col->column), outcomes[col].join(QStringLiteral(", ")));
    for (const QString& fault : faults)
        qInfo("fault: %s, %s: %s", qPrintable(window), c.name, qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults.size()).arg(faults.value(0))));
}

void TestBoxValuesStored::everyTitleStored_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("persian");  // spelled as the Persian keyboard spells it
    const struct {
        const char* name;
        QString before, after;
        bool persian = false;
    } endings[] = {{"alone", {}, {}},
                   {"a copied cell's CR LF", {}, QStringLiteral("\r\n")},
                   {"an RLM", {}, RLM},
                   {"a no-break blank", {}, QStringLiteral("\u00A0")},
                   {"a blank", {}, QStringLiteral(" ")},
                   {"a half-space", {}, QStringLiteral("\u200C")},
                   {"a zero-width space", {}, QStringLiteral("\u200B")},
                   {"a word joiner", {}, QStringLiteral("\u2060")},
                   {"a byte-order mark before", QStringLiteral("\uFEFF"), {}},
                   {"the Persian keyboard's yeh, kaf and half-space", {}, {}, true},
                   {"the Persian keyboard's spelling, a half-space after", {}, QStringLiteral("\u200C"), true}};
    for (const Saving& s : savings()) {
        const bool titles = std::any_of(s.columns.begin(), s.columns.end(), [](const Column& c) {
            return QByteArray(c.box).contains("Combo");
        });
        if (!titles)
            continue;
        for (const auto& e : endings)
            QTest::addRow("%s, %s", s.window, e.name) << QString::fromLatin1(s.window) << e.before << e.after << e.persian;
    }
}

// Every editable combo of titles: a title arriving with a line end, a direction mark, a blank
// or a format character around it, or spelled as the Persian keyboard spells it (its yeh and
// kaf, a half-space for a blank: "خویش‌فرما"), stores what picking the title from the list
// stores, each way in (typed: without the line end).
void TestBoxValuesStored::everyTitleStored()
{
    QFETCH(QString, window);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, persian);
    TestDatabase db;
    addPatient();
    addVocabularies();
    const Saving s = savingOf(window);
    QWidget* w = s.open();
    QVERIFY2(w, qPrintable(window));
    const QString table = QString::fromLatin1(s.table);
    // The titles, each picked from its list, and what the save stores for them. Spelled as the
    // Persian keyboard spells it, a title with a blank and a yeh or kaf where the list has one.
    s.begin(w, 1);
    QList<std::pair<const Column*, QString>> titles;
    for (const Column& col : s.columns) {
        auto* combo = qobject_cast<QComboBox*>(child(w, col.box));
        if (!combo || meaningOf(table, col, combo) != Meaning::Title || !combo->isVisibleTo(w) || !combo->isEnabled())
            continue;
        QString title = col.title ? QString::fromUtf8(col.title) : otherTitle(combo);
        for (int i = 0; persian && i < combo->count(); ++i)
            if (const QString item = combo->itemText(i);
                item.trimmed().contains(u' ') && (item.contains(QChar(0x064A)) || item.contains(QChar(0x0643)))) {
                title = item;
                break;
            }
        const int i = combo->findText(title);
        if (title.isEmpty() || i < 0)
            continue;
        combo->setCurrentIndex(i);
        emit combo->activated(i);
        titles.append({&col, title});
    }
    if (titles.isEmpty())
        QSKIP("no list of titles in this window");
    const qint64 first = lastRowid(table);
    Messages::reset();
    const QStringList pickedTold = s.save(w);
    QVERIFY2(pickedTold.isEmpty(), qPrintable(pickedTold.join(u'\n')));
    QVERIFY2(lastRowid(table) > first, "the titles picked from their lists were not saved");
    QHash<QString, QString> picked;
    for (const auto& [col, title] : titles)
        picked[QString::fromLatin1(col->column)] = lastRow(tableOf(s, *col)).value(QString::fromLatin1(col->column)).toString();
    // The same titles as they arrive from elsewhere, each way in turn.
    QStringList faults;
    int n = 1;
    for (const auto& [way, wayName] : kWays) {
        if (!text_arrival::possible(way))
            continue;
        if (s.reopen && n > 1) {
            Forms::unloadAll();
            Forms::destroyPending();
            w = s.reopen();
        }
        s.begin(w, ++n);
        QStringList shown;
        for (const auto& [col, title] : titles) {
            auto* combo = qobject_cast<QComboBox*>(child(w, col->box));
            combo->setEditText(QString());
            QString spelled = title;
            if (persian)
                spelled.replace(QChar(0x064A), QChar(0x06CC)).replace(QChar(0x0643), QChar(0x06A9)).replace(u' ', QChar(0x200C));
            text_arrival::arrive(combo, way, before + spelled + (way == Way::Typed ? box_contents::typedKeys(after) : after));
            shown << combo->currentText();
            if (s.confirm && QApplication::focusWidget())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        const qint64 last = lastRowid(table);
        Messages::reset();
        const QStringList told = s.save(w);
        // A refused save stores none of the titles.
        const bool stored = lastRowid(table) > last;
        if (!told.isEmpty())
            faults << QStringLiteral("%1: the save told: %2").arg(QString::fromLatin1(wayName), told.join(QStringLiteral(" / ")));
        for (int i = 0; i < titles.size(); ++i) {
            const QString column = QString::fromLatin1(titles[i].first->column);
            const QSqlRecord row = stored ? lastRow(tableOf(s, *titles[i].first)) : QSqlRecord();
            if (row.isEmpty())
                faults << QStringLiteral("%1 \"%2\", %3: the save stored no row (the box showed \"%4\")")
                              .arg(QString::fromLatin1(titles[i].first->box), titles[i].second, QString::fromLatin1(wayName), shown[i]);
            else if (row.value(column).toString() != picked.value(column))
                faults << QStringLiteral("%1 \"%2\" → %3, %4: stored \"%5\", picked \"%6\" (the box showed \"%7\")")
                              .arg(QString::fromLatin1(titles[i].first->box), titles[i].second, column, QString::fromLatin1(wayName),
                                   row.value(column).toString(), picked.value(column), shown[i]);
        }
    }
    for (const QString& fault : faults)
        qInfo("fault: %s: %s", qPrintable(window), qPrintable(fault));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 faults, the first: %2").arg(faults.size()).arg(faults.value(0))));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    platform::setTestMode(true);
    TestBoxValuesStored test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_box_values_stored.moc"
