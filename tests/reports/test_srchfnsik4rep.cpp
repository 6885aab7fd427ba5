// The certificate's patient search over the certificate's recordset, on a temporary database.

#include <QListWidget>
#include <QPushButton>

#include "certificate_fixture.h"
#include "test_database.h"

using namespace certificate_test;
using platform::Forms;
using platform::Messages;
using registry_test::pick;
using registry_test::retype;
using registry_test::texts;
using registry_test::typeText;

namespace {

// Patients in table order, chosen for the search's cases.
struct Patients {
    // Row ids returned by addPatient, kept so tests can compare the owner form's fields and keys
    // with the exact patient; they stay 0 until the constructor runs.
    qint64 rezaei = 0, karimi1 = 0, karimi2 = 0, apostrophe = 0, noSurname = 0, ahmadiNoName = 0,
           ahmadi = 0, blanks = 0;
    // Inserts in this order, and the tests' expected lists follow it. The two karimi rows share
    // surname and first name and differ only in number and booklet. Surname and first name each go
    // missing once. The last surname is stored with blanks around it, and that row has no booklet.
    explicit Patients(clinic::Connection& c)
    {
        rezaei = addPatient(c, QStringLiteral("201"), QStringLiteral("رضايي"), QStringLiteral("علي"),
                            QStringLiteral("B-100"));
        karimi1 = addPatient(c, QStringLiteral("202"), QStringLiteral("کريمي"), QStringLiteral("مريم"),
                             QStringLiteral("B-200"), 0);
        karimi2 = addPatient(c, QStringLiteral("203"), QStringLiteral("کريمي"), QStringLiteral("مريم"),
                             QStringLiteral("B-201"), 0);
        apostrophe = addPatient(c, QStringLiteral("204"), QStringLiteral("D'Angelo"), QStringLiteral("O'Neil"),
                                QStringLiteral("B-300"));
        noSurname = addPatient(c, QStringLiteral("205"), QVariant(), QStringLiteral("بي فاميل"),
                               QStringLiteral("B-400"));
        ahmadiNoName = addPatient(c, QStringLiteral("206"), QStringLiteral("احمدي"), QVariant(),
                                  QStringLiteral("B-500"));
        ahmadi = addPatient(c, QStringLiteral("207"), QStringLiteral("احمدي"), QStringLiteral("رضا"),
                            QStringLiteral("B-501"));
        blanks = addPatient(c, QStringLiteral("208"), QStringLiteral("  رحيمي "), QStringLiteral("سارا"),
                            QVariant());
    }
};

// Opens the search the way a user does, through the owner form's Command2, so picks are written
// back into that owner; Forms::get then returns the instance the click showed.
srchfnsik4rep* openSearch()
{
    auto* owner = Forms::show<bim_takmili>();
    owner->Command2->click();
    auto* d = Forms::get<srchfnsik4rep>();
    return d;
}

}  // namespace

class Srchfnsik4repTest : public QObject {
    Q_OBJECT
private slots:
    // Clears recorded messages so each test's check that nothing was shown sees only its own run.
    void init() { Messages::reset(); }
    // Unloads the three forms so the next test's Forms::show and Forms::get start from fresh
    // instances rather than ones left hidden with earlier texts.
    void cleanup() { registry_test::unloadAll<srchfnsik4rep, moraje4rep, bim_takmili>(); }

    void surnameFilter_data();
    void surnameFilter();
    void emptyFilterListsEveryPatient();
    void uniqueSurnamePicksAtOnce();
    void sharedNameListsBothNumbers();
    void apostropheIsFoundLikeAnyOther();
    void missingFirstNameIsListedEmpty();
    void missingSurnameIsListedEmpty();
    void numberOfAPatientGoneWritesZero();
    void confirmWithSurnameOnlyHides();
    void confirmWithSurnameAndNameShowsTheFirst();
    void showingAgainKeepsTextsAndLists();
    void pickedPatientOpensHisPrescriptions();
};

// Each row pairs what is typed in the surname box with the surnames lst must list, in table order.
// "ر" also finds "  رحيمي ", so the comparison ignores the stored blanks while the list shows the
// surname as stored.
void Srchfnsik4repTest::surnameFilter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("one letter, table order") << QStringLiteral("ر")
                                             << QStringList{QStringLiteral("رضايي"), QStringLiteral("  رحيمي ")};
    QTest::newRow("shared surname once per patient")
        << QStringLiteral("کري") << QStringList{QStringLiteral("کريمي"), QStringLiteral("کريمي")};
    QTest::newRow("Arabic kaf and yeh find the Persian forms")
        << QStringLiteral("كری") << QStringList{QStringLiteral("کريمي"), QStringLiteral("کريمي")};
    QTest::newRow("blanks around the filter") << QStringLiteral(" رض ") << QStringList{QStringLiteral("رضايي")};
    // Typing "-" or "-*" lists the patient without a surname as one empty entry, so the missing
    // surname is compared as a marker beginning with those characters.
    QTest::newRow("the marker's start takes a missing surname") << QStringLiteral("-*") << QStringList{QString()};
    QTest::newRow("no match") << QStringLiteral("ژ") << QStringList{};
}

void Srchfnsik4repTest::surnameFilter()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    // The inner block ends the test connection before the search opens, so the filter here works
    // with no test connection held open.
    TestDatabase db;
    {
        clinic::Connection c;
        Patients p(c);
    }
    auto* d = openSearch();
    typeText(d->Textbox1, typed);
    QCOMPARE(texts(d->lst), listed);
}

void Srchfnsik4repTest::emptyFilterListsEveryPatient()
{
    TestDatabase db;
    {
        clinic::Connection c;
        Patients p(c);
    }
    auto* d = openSearch();
    // An empty list before any typing shows that filling lst waits for a change in Textbox1.
    QCOMPARE(d->lst->count(), 0);  // nothing until the user types
    typeText(d->Textbox1, QStringLiteral("ر"));
    // Clearing the box after typing is a change, and an empty filter then matches every patient.
    retype(d->Textbox1, QString());
    // A patient without a surname is listed with it empty, and the list goes on after him.
    QCOMPARE(texts(d->lst),
             (QStringList{QStringLiteral("رضايي"), QStringLiteral("کريمي"), QStringLiteral("کريمي"),
                          QStringLiteral("D'Angelo"), QString(), QStringLiteral("احمدي"), QStringLiteral("احمدي"),
                          QStringLiteral("  رحيمي ")}));
    QVERIFY(Messages::shown().isEmpty());
}

// With one patient under the picked surname, the pick finishes at once. The search hides and
// writes that patient into the owner: for example Text9 becomes the first name, two spaces, then
// the surname, "علي  رضايي".
void Srchfnsik4repTest::uniqueSurnamePicksAtOnce()
{
    TestDatabase db;
    clinic::Connection c;
    Patients patients(c);
    const Patients* p = &patients;
    auto* d = openSearch();
    auto* w = Forms::get<bim_takmili>();
    typeText(d->Textbox1, QStringLiteral("رض"));
    pick(d->lst, 0);
    QCOMPARE(texts(d->Lst2), QStringList{QStringLiteral("علي")});
    QVERIFY(!d->isVisible());
    QCOMPARE(w->text8->text(), QStringLiteral("201"));
    QCOMPARE(w->bimcode->text(), QString::number(p->rezaei));
    QCOMPARE(w->Text9->text(), QStringLiteral("علي  رضايي"));
    QCOMPARE(w->Text10->text(), QStringLiteral("B-100"));
    QCOMPARE(w->jns->text(), kMr);
    QCOMPARE(w->sk->key(), p->rezaei);
}

// Identical first names are listed once per patient, and the search stays open until a booklet
// number tells the two apart. Only the lst3 pick writes karimi2 into the owner.
void Srchfnsik4repTest::sharedNameListsBothNumbers()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    auto* d = openSearch();
    auto* w = Forms::get<bim_takmili>();
    typeText(d->Textbox1, QStringLiteral("کري"));
    pick(d->lst, 0);
    QCOMPARE(texts(d->Lst2), (QStringList{QStringLiteral("مريم"), QStringLiteral("مريم")}));
    QVERIFY(d->isVisible());
    QCOMPARE(w->bimcode->text(), QString());
    pick(d->Lst2, 1);
    QCOMPARE(texts(d->lst3), (QStringList{QStringLiteral("B-200"), QStringLiteral("B-201")}));
    QVERIFY(d->isVisible());
    pick(d->lst3, 1);
    QVERIFY(!d->isVisible());
    QCOMPARE(w->bimcode->text(), QString::number(p.karimi2));
    QCOMPARE(w->text8->text(), QStringLiteral("203"));
    QCOMPARE(w->Text10->text(), QStringLiteral("B-201"));
    QCOMPARE(w->jns->text(), kMrs);
}

// Apostrophes pass through the surname filter, the first-name filter and the confirm button.
// bimcode is cleared before each step, so every check proves that step wrote it again.
void Srchfnsik4repTest::apostropheIsFoundLikeAnyOther()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    auto* d = openSearch();
    auto* w = Forms::get<bim_takmili>();
    typeText(d->Textbox1, QStringLiteral("D'"));
    QCOMPARE(texts(d->lst), QStringList{QStringLiteral("D'Angelo")});
    pick(d->lst, 0);
    QCOMPARE(w->bimcode->text(), QString::number(p.apostrophe));
    QCOMPARE(w->Text9->text(), QStringLiteral("O'Neil  D'Angelo"));
    // Through the first-name filter and the confirm button as well.
    d->show();
    typeText(d->Text1, QStringLiteral("O'N"));
    QCOMPARE(texts(d->Lst2), QStringList{QStringLiteral("O'Neil")});
    w->bimcode->clear();
    pick(d->Lst2, 0);
    QCOMPARE(texts(d->lst3), QStringList{QStringLiteral("B-300")});
    QCOMPARE(w->bimcode->text(), QString::number(p.apostrophe));
    w->bimcode->clear();
    d->Command2->click();
    QCOMPARE(w->bimcode->text(), QString::number(p.apostrophe));
}

// The patient with no first name is listed as an empty entry before "رضا", in table order.
void Srchfnsik4repTest::missingFirstNameIsListedEmpty()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    auto* d = openSearch();
    typeText(d->Textbox1, QStringLiteral("احم"));
    pick(d->lst, 0);
    QCOMPARE(texts(d->Lst2), (QStringList{QString(), QStringLiteral("رضا")}));
    QVERIFY(d->isVisible());
    // The first-name filter compares the marker in place of the missing name.
    typeText(d->Text1, QStringLiteral("ر"));
    QCOMPARE(texts(d->Lst2), QStringList{QStringLiteral("رضا")});
    // A lone "*" matches only the missing first name, so the marker compared for it starts with
    // "*".
    retype(d->Text1, QStringLiteral("*"));
    QCOMPARE(texts(d->Lst2), QStringList{QString()});
    retype(d->Text1, QString());
    QCOMPARE(texts(d->Lst2), (QStringList{QString(), QStringLiteral("رضا")}));
    // A missing name equals no chosen name, not even an empty one: no number, no pick.
    pick(d->Lst2, 0);
    QCOMPARE(texts(d->lst3), QStringList{});
    QVERIFY(d->isVisible());
    QCOMPARE(Forms::get<bim_takmili>()->bimcode->text(), QString());
    QVERIFY(Messages::shown().isEmpty());
}

// "-" alone reaches the patient without a surname.
void Srchfnsik4repTest::missingSurnameIsListedEmpty()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    auto* d = openSearch();
    typeText(d->Textbox1, QStringLiteral("-"));
    QCOMPARE(texts(d->lst), QStringList{QString()});
    // A missing surname equals no chosen surname: no names, nobody picked.
    pick(d->lst, 0);
    QCOMPARE(d->Lst2->count(), 0);
    QVERIFY(d->isVisible());
    QCOMPARE(Forms::get<bim_takmili>()->bimcode->text(), QString());
    QVERIFY(Messages::shown().isEmpty());
}

// The booklet number changes between listing and picking. The pick then finds no patient: text8
// and bimcode become "0" and the other fields are emptied.
void Srchfnsik4repTest::numberOfAPatientGoneWritesZero()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    auto* w = Forms::show<bim_takmili>();
    // Fills the owner with a patient first, so the test can show the failed pick clears him
    // instead of leaving him.
    lookUpBooklet(w, QStringLiteral("B-100"));
    QCOMPARE(w->Text9->text(), QStringLiteral("علي  رضايي"));
    w->Command2->click();
    auto* d = Forms::get<srchfnsik4rep>();
    typeText(d->Textbox1, QStringLiteral("کري"));
    pick(d->lst, 0);
    pick(d->Lst2, 0);
    // The user sees both numbers; another window changes the second meanwhile.
    QCOMPARE(texts(d->lst3), (QStringList{QStringLiteral("B-200"), QStringLiteral("B-201")}));
    // Stands in for another window's edit; it goes through the test's open connection while the
    // search still shows B-201.
    c.exec(QStringLiteral("UPDATE sick SET s_bimcode = 'B-999' WHERE s_autocode = ?"), {p.karimi2});
    pick(d->lst3, 1);
    QVERIFY(!d->isVisible());
    QCOMPARE(w->text8->text(), QStringLiteral("0"));
    QCOMPARE(w->bimcode->text(), QStringLiteral("0"));
    // Nobody is shown: the certificate cannot print the earlier patient by mistake.
    QCOMPARE(w->Text9->text(), QString());
    QCOMPARE(w->Text10->text(), QString());
    QCOMPARE(w->jns->text(), QString());
    QVERIFY(!w->sk->hasCurrent());
    // And the picker lists nobody's prescriptions.
    w->Command3->click();
    // Row 1, column 3 of the prescriptions grid stays empty, so no visit is listed for the cleared
    // patient.
    QCOMPARE(Forms::get<moraje4rep>()->MSHFlexGrid1->TextMatrix(1, 3), QString());
    // The window goes on working.
    lookUpBooklet(w, QStringLiteral("B-200"));
    QCOMPARE(w->bimcode->text(), QString::number(p.karimi1));
}

// Confirming with only a shared surname picked hides the search and writes nothing, because no
// single patient is chosen.
void Srchfnsik4repTest::confirmWithSurnameOnlyHides()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    auto* d = openSearch();
    typeText(d->Textbox1, QStringLiteral("کري"));
    pick(d->lst, 0);
    d->Command2->click();
    QVERIFY(!d->isVisible());
    QCOMPARE(Forms::get<bim_takmili>()->bimcode->text(), QString());
    QCOMPARE(Forms::get<bim_takmili>()->Text9->text(), QString());
}

// Confirming with surname and first name writes the first matching patient in table order, karimi1
// ("202"). Picking the second entry of each list does not change that, since both karimi entries
// hold the same texts.
void Srchfnsik4repTest::confirmWithSurnameAndNameShowsTheFirst()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    auto* d = openSearch();
    auto* w = Forms::get<bim_takmili>();
    typeText(d->Textbox1, QStringLiteral("کري"));
    pick(d->lst, 1);
    pick(d->Lst2, 1);
    d->Command2->click();
    QVERIFY(!d->isVisible());
    QCOMPARE(w->bimcode->text(), QString::number(p.karimi1));
    QCOMPARE(w->text8->text(), QStringLiteral("202"));
    QCOMPARE(w->Text9->text(), QStringLiteral("مريم  کريمي"));
}

// Showing again reuses the hidden instance: the same pointer comes back with its typed filter,
// list and picked surname kept.
void Srchfnsik4repTest::showingAgainKeepsTextsAndLists()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    auto* d = openSearch();
    typeText(d->Textbox1, QStringLiteral("رض"));
    pick(d->lst, 0);
    QVERIFY(!d->isVisible());
    Forms::get<bim_takmili>()->Command2->click();
    QCOMPARE(Forms::get<srchfnsik4rep>(), d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->Textbox1->text(), QStringLiteral("رض"));
    QCOMPARE(texts(d->lst), QStringList{QStringLiteral("رضايي")});
    QCOMPARE(d->pickedFamily(), QStringLiteral("رضايي"));
    // The window title is a single space.
    QCOMPARE(d->windowTitle(), QStringLiteral(" "));
}

void Srchfnsik4repTest::pickedPatientOpensHisPrescriptions()
{
    TestDatabase db;
    clinic::Connection c;
    Patients p(c);
    // Adds a visit for ahmadi; its row id is what the prescriptions grid should show.
    const qint64 visit = insert(c, QStringLiteral("khadamat"),
                                {{QStringLiteral("bimar_code"), p.ahmadi},
                                 {QStringLiteral("kh_date"), QStringLiteral("03/05/01")},
                                 {QStringLiteral("kh_end_date"), QStringLiteral("03/05/11")}});
    auto* d = openSearch();
    typeText(d->Textbox1, QStringLiteral("احم"));
    pick(d->lst, 0);
    // Index 1 is "رضا", because the ahmadi without a first name is listed first at index 0.
    pick(d->Lst2, 1);
    auto* w = Forms::get<bim_takmili>();
    QCOMPARE(w->bimcode->text(), QString::number(p.ahmadi));
    w->Command3->click();
    // The visit's id appears at row 1, column 3 of the grid that Command3 opens for the picked
    // patient.
    QCOMPARE(Forms::get<moraje4rep>()->MSHFlexGrid1->TextMatrix(1, 3), QString::number(visit));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT test class is
// declared in this .cpp file.
QTEST_MAIN(Srchfnsik4repTest)
#include "test_srchfnsik4rep.moc"
