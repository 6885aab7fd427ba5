// The reception's rules without widgets: the required-field lines from a reader of plain
// texts, and the next file number.

#include <QHash>
#include <QtTest>

#include "appointments/reception_rules.h"
#include "common/text_services.h"
#include "common/database.h"
#include "test_database.h"

namespace {

// Boxes as a table of texts; lists as item counts; captions as the label's name in brackets;
// "x" the one insurer's title.
struct FakeWindow {
    // Control texts keyed by control name; a name the test never set reads back as an empty string
    // through QHash::value.
    QHash<QString, QString> texts;
    // Item counts keyed by list name; an unset list reads as 0 items.
    QHash<QString, int> items;
    // Each lambda captures this, so the returned reader must be used only while this FakeWindow
    // lives, as lines() does by calling it within the same statement.
    prescription::FieldReader reader() const
    {
        prescription::FieldReader r;
        r.text = [this](const QString& c) { return texts.value(c); };
        // Numbers are read from the same text table, so a box's number follows whatever text the
        // test put into it, such as the regions text in Text25.
        r.number = [this](const QString& c) { return clinic::typedNumber(texts.value(c)); };
        r.items = [this](const QString& c) { return items.value(c); };
        // Wrapping the label name in brackets lets an expected head like "[Label29]" show which
        // caption the rules asked for.
        r.caption = [](const QString& l) { return QStringLiteral("[%1]").arg(l); };
        // Only "x" counts as an insurer once trimmed, so " x " passes and any other title, such as
        // the one in the "a title that names no insurer" row, is refused.
        r.namesInsurer = [](const QString& title) { return title.trimmed() == QLatin1String("x"); };
        return r;
    }
};

// Fills every checked box with "x", the dates, the regions text and one item in each list, so the
// "all filled" row expects no lines and each other row breaks only what it names.
FakeWindow filled(const QString& regions)
{
    FakeWindow w;
    for (const char* c : {"XPCombo1", "XPCombo2", "XPCombo9", "XPCombo3", "Text9", "Text14", "XPCombo6", "Text15",
                          "Text34", "Text41", "Text36", "Text21", "Text23", "Text26"})
        w.texts[QLatin1String(c)] = QStringLiteral("x");
    w.texts[QStringLiteral("text8")] = QStringLiteral("1405/01/01");
    w.texts[QStringLiteral("Text17")] = QStringLiteral("05/01/01");
    w.texts[QStringLiteral("Text18")] = QStringLiteral("05/01/02");
    // Regions decide which lists are required: the rows expect ListBox2 to matter from "2" and
    // ListBox3 from " 3 " (blanks allowed), while "1" and "2.5" leave those lists optional.
    w.texts[QStringLiteral("Text25")] = regions;
    for (const char* l : {"List1", "ListBox1", "ListBox2", "ListBox3"})
        w.items[QLatin1String(l)] = 1;
    return w;
}

}  // namespace

class TestReceptionRules : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void nextFileNumber_data();
    void nextFileNumber();
};

void TestReceptionRules::lines_data()
{
    QTest::addColumn<QString>("regions");
    // Boxes emptied ("#" before a list's name), or given a text ("box=text").
    QTest::addColumn<QStringList>("empty");
    // Expected failure lines in order and compared text for text, including inner spacing, so an
    // emptied list and its value box give two separate lines.
    QTest::addColumn<QStringList>("heads");
    QTest::newRow("all filled") << "1" << QStringList{} << QStringList{};
    QTest::newRow("list 1 and K1") << "1" << QStringList{"#ListBox1", "Text34"}
                                   << QStringList{"[Label29]  براي  K1  ", " مقدار K1 "};
    QTest::newRow("list 2 at one region") << "1" << QStringList{"#ListBox2", "Text41"} << QStringList{};
    QTest::newRow("list 2 at two regions") << "2" << QStringList{"#ListBox2", "Text41"}
                                           << QStringList{"[Label29] براي  K2  ", " مقدار K2 "};
    QTest::newRow("list 3 at 2.5 regions") << "2.5" << QStringList{"#ListBox3", "Text36"} << QStringList{};
    QTest::newRow("list 3 at three") << " 3 " << QStringList{"#ListBox3", "Text36"}
                                     << QStringList{"[Label29] براي  K3  ", " مقدار K3 "};
    QTest::newRow("first session") << "1" << QStringList{"Text18"} << QStringList{"شروع خدمت"};
    QTest::newRow("blank sessions") << "1" << QStringList{"Text26"} << QStringList{"[Label33]"};
    QTest::newRow("no insurer") << "1" << QStringList{"XPCombo2"} << QStringList{"[Label10]"};
    QTest::newRow("an insurer with blanks around") << "1" << QStringList{"XPCombo2= x "} << QStringList{};
    QTest::newRow("a title that names no insurer") << "1" << QStringList{"XPCombo2=تامين"}
                                                   << QStringList{"[Label10]"};
    // Emptying both diagnosis boxes gives the same head twice, so repeated lines are kept, not
    // merged.
    QTest::newRow("both diagnosis boxes") << "1" << QStringList{"XPCombo6", "Text15"}
                                          << QStringList{"[Label22]", "[Label22]"};
}

void TestReceptionRules::lines()
{
    QFETCH(QString, regions);
    QFETCH(QStringList, empty);
    QFETCH(QStringList, heads);
    FakeWindow w = filled(regions);
    // "#" sets a list to zero items; "box=text" stores everything after the first '='; a bare name
    // gets two blanks rather than being removed, so the rules must treat whitespace as empty.
    for (const QString& e : empty) {
        if (e.startsWith(QLatin1Char('#')))
            w.items[e.mid(1)] = 0;
        else if (e.contains(QLatin1Char('=')))
            w.texts[e.section(QLatin1Char('='), 0, 0)] = e.section(QLatin1Char('='), 1);
        else
            w.texts[e] = QStringLiteral("  ");
    }
    // QCOMPARE on the lists checks both the order of the lines and their exact text.
    QCOMPARE(reception::requiredFieldFailures(w.reader()), heads);
}

void TestReceptionRules::nextFileNumber_data()
{
    // Each entry becomes one s_file value; a null QVariant inserts a NULL.
    QTest::addColumn<QVariantList>("files");
    // Zero stands for "no number expected", so a case whose expected number is 0 cannot be written
    // here.
    QTest::addColumn<qint64>("next");  // 0: none
    QTest::newRow("none") << QVariantList{} << qint64(0);
    // Expects the largest numeric value plus one: 12 + 1 = 13, with "abc" and the NULL not raising
    // it.
    QTest::newRow("7 12 abc null") << QVariantList{"7", "12", "abc", QVariant()} << qint64(13);
    // "  40x" is read by its leading number 40, giving 41 over the 9.
    QTest::newRow("leading number") << QVariantList{"  40x", "9"} << qint64(41);
    // A table holding only text still yields 1, whereas an empty table yields no number.
    QTest::newRow("all text") << QVariantList{"abc"} << qint64(1);
    QTest::newRow("a fraction counts its whole part") << QVariantList{"12.7", "3"} << qint64(13);
    QTest::newRow("negative alone") << QVariantList{"-5"} << qint64(-4);
    // Alone, -5 gives -4, but with a NULL beside it the expected result is 1, so the NULL lifts
    // the maximum to 0 in this case.
    QTest::newRow("negative and null") << QVariantList{"-5", QVariant()} << qint64(1);
}

void TestReceptionRules::nextFileNumber()
{
    QFETCH(QVariantList, files);
    QFETCH(qint64, next);
    // Declared before the connection, so it is built first and destroyed last.
    TestDatabase db;
    clinic::Connection c;
    for (const QVariant& f : files)
        c.exec(QStringLiteral("INSERT INTO sick (s_file) VALUES (?)"), {f});
    const auto n = reception::nextFileNumber(c);
    // Checks presence first so the value is only dereferenced when one was returned.
    QCOMPARE(n.has_value(), next != 0);
    if (n)
        QCOMPARE(*n, next);
}

QTEST_MAIN(TestReceptionRules)
#include "test_reception_rules.moc"
