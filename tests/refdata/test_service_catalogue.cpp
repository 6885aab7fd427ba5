// Rules of the service catalogue: the protected main services, what the table takes, the
// order of the title list.

#include <QtTest>

#include "refdata/service_catalogue.h"

// Every slot named X runs once per row that its X_data slot builds; QFETCH reads a column into a
// local, and QTEST compares a value with the column of that name.
class TestServiceCatalogue : public QObject {
    Q_OBJECT
private slots:
    void mainServices_data();
    void mainServices();
    void kCount_data();
    void kCount();
    void fields_data();
    void fields();
    void titleOrder_data();
    void titleOrder();
};

// The rows sit on both edges of the main range. Keys 17 and 40 expect false, and 18, 30 and 39
// expect true. Key 0 stands for a service that has not been saved yet.
void TestServiceCatalogue::mainServices_data()
{
    QTest::addColumn<double>("key");
    QTest::addColumn<bool>("main");
    QTest::newRow("0: a new service") << 0.0 << false;
    QTest::newRow("17") << 17.0 << false;
    QTest::newRow("18") << 18.0 << true;
    QTest::newRow("30") << 30.0 << true;
    QTest::newRow("39") << 39.0 << true;
    QTest::newRow("40") << 40.0 << false;
}

void TestServiceCatalogue::mainServices()
{
    QFETCH(double, key);
    // The row fails only when the bool returned differs from the row's "main" column.
    QTEST(isMainServiceKey(key), "main");
}

void TestServiceCatalogue::kCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("k");
    // The rows pin down how text is read. Surrounding blanks are dropped. A leading number is
    // taken even with letters after it ("2k" gives 2). A comma followed by three digits groups
    // thousands ("1,250" gives 1250), while "1,5" is refused. Persian digits with their own
    // separator read like ASCII ones. A number followed by a blank and a word is refused.
    QTest::newRow("whole") << "3" << true << 3.0;
    QTest::newRow("fraction") << "1.5" << true << 1.5;
    QTest::newRow("blanks around") << " 2 " << true << 2.0;
    QTest::newRow("point first") << ".5" << true << 0.5;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "two" << false << 0.0;
    QTest::newRow("number then a unit") << "2k" << true << 2.0;
    QTest::newRow("comma") << "1,5" << false << 0.0;
    QTest::newRow("groups of three") << "1,250" << true << 1250.0;
    QTest::newRow("Persian digits and separator") << "۱٬۲۵۰" << true << 1250.0;
    QTest::newRow("scaled") << "۱۵۰ هزار" << false << 0.0;
}

void TestServiceCatalogue::kCount()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    const std::optional<double> k = serviceKCount(text);
    // has_value is compared before the value is read, so rows with taken false never dereference
    // the empty optional; their 0.0 only fills the column.
    QCOMPARE(k.has_value(), taken);
    if (taken)
        QTEST(*k, "k");
}

void TestServiceCatalogue::fields_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("k");
    QTest::addColumn<QString>("latin");
    QTest::addColumn<bool>("acceptable");
    // Every row shares this title, so each failing row differs from the complete row in one field.
    const QString name = QStringLiteral("Laser");
    QTest::newRow("complete") << "950" << name << "2" << "Laser" << true;
    QTest::newRow("no Latin title") << "950" << name << "2" << "" << true;
    QTest::newRow("code of 8") << "12345678" << name << "2" << "" << true;
    // With a code, 8 characters pass and 9 fail. Other rows show that 101 title characters fail,
    // that 36 Latin characters fail and that an empty Latin title passes. A blank code, a blank
    // title, and a K that is empty or not a number are each refused.
    QTest::newRow("code of 9") << "123456789" << name << "2" << "" << false;
    QTest::newRow("blank code") << "  " << name << "2" << "" << false;
    QTest::newRow("blank title") << "950" << " " << "2" << "" << false;
    QTest::newRow("title of 101") << "950" << QString(101, QLatin1Char('x')) << "2" << "" << false;
    QTest::newRow("K not a number") << "950" << name << "x" << "" << false;
    QTest::newRow("K empty") << "950" << name << "" << "" << false;
    QTest::newRow("Latin title of 36") << "950" << name << "2" << QString(36, QLatin1Char('x'))
                                       << false;
}

void TestServiceCatalogue::fields()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, k);
    QFETCH(QString, latin);
    // The brace list passes the four strings in the order code, title, K, Latin title.
    QTEST(serviceFieldsAcceptable({code, name, k, latin}), "acceptable");
}

void TestServiceCatalogue::titleOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Persian alphabetical order, which code-point order gets wrong for پ چ ژ گ.
    QTest::newRow("be before pe") << QString(QChar(0x0628)) << QString(QChar(0x067E));
    // The rows chain be < pe < te and kaf < gaf < lam. By code point, pe (0x067E) is above te
    // (0x062A) and gaf (0x06AF) is above lam (0x0644), so a plain compare would fail these rows.
    QTest::newRow("pe before te") << QString(QChar(0x067E)) << QString(QChar(0x062A));
    QTest::newRow("kaf before gaf") << QString(QChar(0x06A9)) << QString(QChar(0x06AF));
    QTest::newRow("gaf before lam") << QString(QChar(0x06AF)) << QString(QChar(0x0644));
    // By code point, 'B' (0x42) comes before 'a' (0x61), so this row passes only when case is
    // ignored.
    QTest::newRow("Latin ignores case") << "apple" << "Banana";
}

void TestServiceCatalogue::titleOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Checking both directions makes the order strict: a comparison that answers true for the
    // reversed pair fails as well.
    QVERIFY(serviceTitleBefore(first, second));
    QVERIFY(!serviceTitleBefore(second, first));
}

QTEST_MAIN(TestServiceCatalogue)
#include "test_service_catalogue.moc"
