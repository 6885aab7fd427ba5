// The search dialogs' lists without the dialogs: the family and given-name filters over an
// owner recordset, worked out by the name indexes, and the list view that shows keys.

#include <QSignalSpy>
#include <QtTest>

#include "common/database.h"
#include "refdata/registry_search.h"
#include "refdata/search_list.h"
#include "registry_helpers.h"
#include "test_database.h"

using namespace registry_test;
using registry::PersonSearch;

namespace {
const registry::PersonFields kPatient{QStringLiteral("s_family"), QStringLiteral("s_name"),
                                      QStringLiteral("s_bimcode")};

qint64 addPatient(clinic::Connection& c, const QVariant& family, const QVariant& name = QStringLiteral("n"),
                  const QVariant& booklet = QStringLiteral("b"))
{
    return insert(c, QStringLiteral("sick"),
                  {{QStringLiteral("s_family"), family}, {QStringLiteral("s_name"), name},
                   {QStringLiteral("s_bimcode"), booklet}});
}
}  // namespace

class SearchListsTest : public QObject {
    Q_OBJECT
private slots:
    void familyFilterByIndexRange_data();
    void familyFilterByIndexRange();
    void familyFilterUsesTheIndex();
    void yehAndKafFormsAreOneLetter();
    void halfSpaceAndInvisibleCharactersAreOneName();
    void listsHoldRowsOfOthersAndTheOwnersAddedLast();
    void nameFilterOfAPickedFamily();
    void searchListReadsTextsAsShown();
};

// Stored families, in table order: the filter lists those that begin with the text, letters
// compared exactly, around the ends of the index range (Latin case, last letter of the text).
void SearchListsTest::familyFilterByIndexRange_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("upper case only") << "Z" << QStringList{"Zz", "ZZ", "Za", " Zed "};
    QTest::newRow("lower case only") << "z" << QStringList{"zebra", "z"};
    QTest::newRow("last letter z") << "Zz" << QStringList{"Zz"};
    QTest::newRow("last letter Z") << "ZZ" << QStringList{"ZZ"};
    QTest::newRow("whole name") << "zebra" << QStringList{"zebra"};
    QTest::newRow("longer than any") << "zebras" << QStringList{};
    QTest::newRow("Persian two letters") << QStringLiteral("مح")
                                         << QStringList{QStringLiteral("محمدي"), QStringLiteral(" محسني")};
    QTest::newRow("Persian one letter") << QStringLiteral("م")
                                        << QStringList{QStringLiteral("محمدي"), QStringLiteral("موسوي"),
                                                       QStringLiteral(" محسني")};
    QTest::newRow("dash: no family and dashed") << "-" << QStringList{"-*-", "-x"};
    QTest::newRow("no family only") << "-*" << QStringList{"-*-"};
    QTest::newRow("blank filter: every row") << "  "
                                             << QStringList{"Zz", "zebra", "ZZ", QStringLiteral("محمدي"), "-*-",
                                                            "Za", QStringLiteral("موسوي"), " Zed ", "z", "-x",
                                                            QStringLiteral(" محسني"), "", "Y"};
}

void SearchListsTest::familyFilterByIndexRange()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, listed);
    TestDatabase db;
    clinic::Connection c;
    for (const QVariant& f : {QVariant("Zz"), QVariant("zebra"), QVariant("ZZ"), QVariant(QStringLiteral("محمدي")),
                              QVariant(), QVariant("Za"), QVariant(QStringLiteral("موسوي")), QVariant(" Zed "),
                              QVariant("z"), QVariant("-x"), QVariant(QStringLiteral(" محسني")), QVariant(""),
                              QVariant("Y")})
        addPatient(c, f);
    clinic::Recordset sk(c, QStringLiteral("sick"), {}, QStringLiteral("rowid"));
    PersonSearch search(sk, kPatient);
    QCOMPARE(search.familyList(filter), listed);
    QVERIFY(sk.eof());
    // The rule in memory says the same of every row.
    QStringList byRule;
    for (sk.moveFirst(); !sk.eof(); sk.moveNext())
        if (registry::familyFilterTakes(sk.value(QStringLiteral("s_family")), filter))
            byRule << registry::familyEntry(sk.value(QStringLiteral("s_family")));
    QCOMPARE(byRule, listed);
}

void SearchListsTest::familyFilterUsesTheIndex()
{
    TestDatabase db;
    clinic::Connection c;
    for (const QString& typed : {QStringLiteral("مح"), QStringLiteral("Ka"), QStringLiteral("-*")}) {
        const clinic::Criteria where = registry::familyFilterCriteria(QStringLiteral("s_family"), typed);
        auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM sick WHERE ") + where.sql, where.params);
        QStringList plan;
        while (q.next())
            plan << q.value(3).toString();
        QVERIFY2(plan.join('\n').contains(QStringLiteral("INDEX ix_sick_family")), qPrintable(plan.join('\n')));
        QVERIFY2(!plan.join('\n').contains(QStringLiteral("SCAN")), qPrintable(plan.join('\n')));
    }
    // Persian letters only: the key is read from the index, never worked out again per row.
    const clinic::Criteria persian = registry::familyFilterCriteria(QStringLiteral("s_family"), QStringLiteral("مح"));
    QVERIFY(!persian.sql.contains(QStringLiteral("substr(")));
    // The given names of a picked family are read from the family index alone.
    const clinic::Criteria family = clinic::Criteria::text(QStringLiteral("s_family"), QStringLiteral("محمدي"));
    auto q = c.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid, s_name FROM sick WHERE ") + family.sql
                        + QStringLiteral(" ORDER BY rowid"),
                    family.params);
    QStringList plan;
    while (q.next())
        plan << q.value(3).toString();
    QVERIFY2(plan.join('\n').contains(QStringLiteral("COVERING INDEX ix_sick_family")), qPrintable(plan.join('\n')));
}

void SearchListsTest::yehAndKafFormsAreOneLetter()
{
    TestDatabase db;
    clinic::Connection c;
    addPatient(c, QStringLiteral("\u0643\u0631\u064A\u0645\u064A"), QStringLiteral("\u0639\u0644\u064A"));  // Arabic kaf and yeh
    addPatient(c, QStringLiteral("\u06A9\u0631\u06CC\u0645\u06CC"), QStringLiteral("\u0639\u0644\u06CC"));  // Persian forms
    clinic::Recordset sk(c, QStringLiteral("sick"));
    PersonSearch search(sk, kPatient);
    // Typed with the Persian keyboard's kaf and yeh, both rows are found, listed as stored.
    QCOMPARE(search.familyList(QStringLiteral("\u06A9\u0631\u06CC")),
             (QStringList{QStringLiteral("\u0643\u0631\u064A\u0645\u064A"),
                          QStringLiteral("\u06A9\u0631\u06CC\u0645\u06CC")}));
    QCOMPARE(search.nameList(QStringLiteral("\u0643\u0631\u064A\u0645\u064A"), QStringLiteral("\u06CC")).size(), 2);
}

// A family stored with a half-space, a blank, or a zero-width space and a byte-order mark
// around it is one family to both filters, typed either way; the given-name filter of the
// picked family takes its names by the same key, and the rule in memory says the same.
void SearchListsTest::halfSpaceAndInvisibleCharactersAreOneName()
{
    TestDatabase db;
    clinic::Connection c;
    const QStringList families{QStringLiteral("حسین\u200Cزاده"), QStringLiteral("حسين زاده"),
                               QStringLiteral("\u200Bحسين  زاده\uFEFF"), QStringLiteral("حسینی")};
    const QStringList names{QStringLiteral("علی\u200C"), QStringLiteral("علي رضا"), QStringLiteral("مریم"),
                            QStringLiteral("علی")};
    for (int i = 0; i < families.size(); ++i)
        addPatient(c, families[i], names[i]);
    clinic::Recordset sk(c, QStringLiteral("sick"), {}, QStringLiteral("rowid"));
    PersonSearch search(sk, kPatient);
    for (const QString& typed : {QStringLiteral("حسین\u200Cز"), QStringLiteral("حسين ز"), QStringLiteral("حسین \u200Cزاده")})
        QCOMPARE(search.familyList(typed), families.mid(0, 3));
    QCOMPARE(search.familyList(QStringLiteral("حسین")), families);
    // The given names of the family picked as listed, containing "علی" (the half-space after
    // the first is no part of it) or "ی ر" typed with a half-space.
    QCOMPARE(search.nameList(families[2], QStringLiteral("علی")), names.mid(0, 2));
    QCOMPARE(search.nameList(families[0], QStringLiteral("ی\u200Cر")), QStringList{names[1]});
    QStringList byRule;
    for (sk.moveFirst(); !sk.eof(); sk.moveNext())
        if (registry::nameFilterTakes(sk.value(QStringLiteral("s_family")), sk.value(QStringLiteral("s_name")),
                                      families[2], QStringLiteral("علی")))
            byRule << sk.text(QStringLiteral("s_name"));
    QCOMPARE(byRule, names.mid(0, 2));
}

void SearchListsTest::listsHoldRowsOfOthersAndTheOwnersAddedLast()
{
    TestDatabase db;
    clinic::Connection c;
    addPatient(c, "Ka", "Ali", "K1");
    clinic::Recordset sk(c, QStringLiteral("sick"), {}, QStringLiteral("rowid"));
    // Another window adds a patient after the owner opened its set: a search finds him.
    {
        clinic::Connection other;
        addPatient(other, "Kb", "Ali", "K2");
    }
    // One added through the owner's set comes last.
    sk.addNew();
    sk.setValue(QStringLiteral("s_family"), QStringLiteral("Kc"));
    sk.setValue(QStringLiteral("s_name"), QStringLiteral("Ali"));
    sk.update();
    PersonSearch search(sk, kPatient);
    QCOMPARE(search.familyList(QStringLiteral("K")), (QStringList{"Ka", "Kb", "Kc"}));
    QCOMPARE(search.familyList(QString()), (QStringList{"Ka", "Kb", "Kc"}));
    QCOMPARE(search.namesOf(QStringLiteral("kb")), QStringList{"Ali"});
    QCOMPARE(search.keysOf(QStringLiteral("kb"), QStringLiteral("ali")), QStringList{"K2"});
    QCOMPARE(search.keysOf(QStringLiteral(" ka "), QStringLiteral("ALI")), QStringList{"K1"});
    QCOMPARE(sk.text(QStringLiteral("s_bimcode")), QStringLiteral("K1"));  // left on the last row listed
}

void SearchListsTest::nameFilterOfAPickedFamily()
{
    TestDatabase db;
    clinic::Connection c;
    addPatient(c, "Moradi", "Maryam");
    addPatient(c, " Moradi ", "Amir");
    addPatient(c, "moradi", "Mahmoud");  // another family: case differs
    addPatient(c, "Moradi", "  ");
    addPatient(c, "Moradi", QVariant());
    addPatient(c, "Moradi", "maryam");
    clinic::Recordset sk(c, QStringLiteral("sick"));
    PersonSearch search(sk, kPatient);
    QCOMPARE(search.nameList(QStringLiteral("Moradi"), QStringLiteral("M")), QStringList{"Maryam"});
    QCOMPARE(search.nameList(QStringLiteral(" Moradi"), QStringLiteral("a")), (QStringList{"Maryam", "maryam"}));
    QCOMPARE(search.nameList(QStringLiteral("Moradi"), QString()), (QStringList{"Maryam", "Amir", "maryam"}));
    QCOMPARE(search.nameList(QString(), QString()), QStringList{});
    QVERIFY(sk.eof());
}

void SearchListsTest::searchListReadsTextsAsShown()
{
    TestDatabase db;
    clinic::Connection c;
    QVector<qint64> keys;
    {
        clinic::Transaction t(c);
        for (int i = 0; i < 1000; ++i)
            keys.prepend(addPatient(c, QStringLiteral("F%1").arg(i)));
        t.commit();
    }
    clinic::Recordset sk(c, QStringLiteral("sick"));
    PersonSearch search(sk, kPatient);
    int reads = 0;
    registry::SearchList list;
    list.setRows(keys, [&](const QVector<qint64>& page) {
        ++reads;
        return search.entries(PersonSearch::Family, page);
    });
    QCOMPARE(list.count(), 1000);
    QCOMPARE(reads, 0);  // nothing read until asked
    QCOMPARE(list.text(0), QStringLiteral("F999"));
    QCOMPARE(list.text(999), QStringLiteral("F0"));
    QCOMPARE(list.text(500), QStringLiteral("F499"));
    QCOMPARE(reads, 3);  // one page each
    QCOMPARE(list.key(1), keys[1]);
    QSignalSpy changed(&list, &registry::SearchList::itemSelectionChanged);
    QVERIFY(!list.hasSelection());
    list.setCurrentRow(998);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list.selectedText(), QStringLiteral("F1"));
    QCOMPARE(list.currentRow(), 998);
    // New rows: nothing selected.
    list.setRows(keys.mid(0, 2), [&](const QVector<qint64>& page) {
        return search.entries(PersonSearch::Family, page);
    });
    QVERIFY(!list.hasSelection());
    QCOMPARE(list.selectedText(), QString());
    QCOMPARE(texts(&list), (QStringList{"F999", "F998"}));
    // A row gone shows an empty entry.
    c.exec(QStringLiteral("DELETE FROM sick WHERE rowid = ?"), {keys[0]});
    list.setRows(keys.mid(0, 2), [&](const QVector<qint64>& page) {
        return search.entries(PersonSearch::Family, page);
    });
    QCOMPARE(texts(&list), (QStringList{"", "F998"}));
}

QTEST_MAIN(SearchListsTest)
#include "test_search_lists.moc"
