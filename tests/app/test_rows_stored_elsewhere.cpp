// Windows left open while another window (or another program) stores rows: what they find,
// show and save must be those rows, never a copy of them. Each case opens its window first,
// then stores the rows through a connection of its own, then works the window as its user does.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include "../appointments/reception_helpers.h"
#include "../entry/entry_helpers.h"
#include "appointments/paziresh.h"
#include "entry/inp_khedmat.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "platform/messages.h"
#include "refdata/codes.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;

namespace {

struct Stored {
    qint64 patient = 0, physician = 0, prescription = 0;
};

// A patient, a physician and a prescription of theirs, stored through another connection.
Stored storeElsewhere(bool withPrescription)
{
    clinic::Connection c;
    Stored s;
    s.patient = test_rows::insert(c, QStringLiteral("sick"),
                                  {{QStringLiteral("s_bimcode"), QStringLiteral("B100")},
                                   {QStringLiteral("s_file"), QStringLiteral("77")},
                                   {QStringLiteral("s_family"), QStringLiteral("Fam")},
                                   {QStringLiteral("s_name"), QStringLiteral("Nam")},
                                   {QStringLiteral("s_daftar_k"), 4},
                                   {QStringLiteral("s_melli"), QStringLiteral("KEEP")}});
    s.physician = test_rows::insert(c, QStringLiteral("doctors"),
                                    {{QStringLiteral("d_nezam_code"), QStringLiteral("4455")},
                                     {QStringLiteral("d_family"), QStringLiteral("DrF")},
                                     {QStringLiteral("d_name"), QStringLiteral("DrN")},
                                     {QStringLiteral("d_group"), 2},
                                     {QStringLiteral("d_melli"), QStringLiteral("M")}});
    if (withPrescription)
        s.prescription = test_rows::insert(c, QStringLiteral("khadamat"),
                                           {{QStringLiteral("bimar_code"), s.patient},
                                            {QStringLiteral("pezeshk_code"), QStringLiteral("4455")},
                                            {QStringLiteral("kh_date"), QStringLiteral("02/02/03")},
                                            {QStringLiteral("kh_end_date"), QStringLiteral("02/02/13")}});
    return s;
}

int count(const QString& table) { return entry_test::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(); }

// Full prescription window: "آخرين سند" shows the prescription stored elsewhere with its
// patient and physician.
void fullWindowLastPrescription()
{
    auto* w = Forms::get<inp_khedmat>();
    const Stored s = storeElsewhere(true);
    w->Command2_Click();
    QCOMPARE(w->khdm->text(), QString::number(s.prescription));
    QCOMPARE(w->Text1->text(), QStringLiteral("77"));
    QCOMPARE(w->Text2->text(), QStringLiteral("Fam"));
    QCOMPARE(w->bimar->text(), QString::number(s.patient));
    QCOMPARE(w->Text9->text(), QStringLiteral("4455"));
    QCOMPARE(w->Text10->text(), QStringLiteral("DrF"));
    QCOMPARE(w->doci->text(), QString::number(s.physician));
    QCOMPARE(count(QStringLiteral("sick")), 1);
    QCOMPARE(count(QStringLiteral("doctors")), 1);
    Forms::unload<inp_khedmat>();
    Forms::destroyPending();
}

// Reception: a patient and a physician registered elsewhere are found as they are typed, and
// the save edits them (the decision new-or-existing is a find made at the save).
void receptionSave()
{
    using namespace reception_test;
    auto* w = Forms::get<paziresh>();
    const Stored s = storeElsewhere(false);
    w->Text7->setText(QStringLiteral("B100"));
    QCOMPARE(w->bimar->text(), QString::number(s.patient));
    w->Text9->setText(QStringLiteral("4455"));
    QCOMPARE(w->doci->text(), QString::number(s.physician));
    w->Text2->setText(QStringLiteral("Nam"));
    w->Text3->setText(QStringLiteral("Fam2"));
    w->XPCombo1->setText(codes::femaleWord());
    w->XPCombo2->setText(QStringLiteral("خدمات درماني"));
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Text10->setText(QStringLiteral("DrF2"));
    w->Text11->setText(QStringLiteral("DrN"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("5"));
    w->Text17->setText(QStringLiteral("05/02/01"));
    w->Text18->setText(QStringLiteral("05/02/02"));
    w->Text26->setText(QStringLiteral("10"));
    choose(w->XPCombo7, QStringLiteral("زانو"));
    w->List1->addItem(w->Text24->text());
    w->List2->addItem(w->XPCombo7->Text());
    w->Text25->setText(QStringLiteral("1"));
    addScratch(w, 1, QStringLiteral("901"), 1);
    w->listBox(1)->addItem(QStringLiteral("901"));
    w->kBox(1)->setText(QStringLiteral("1"));
    w->Command14_Click();
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("سند با موفقيت ثبت گرديد")});
    QCOMPARE(count(QStringLiteral("sick")), 1);
    QCOMPARE(count(QStringLiteral("doctors")), 1);
    QCOMPARE(entry_test::scalar(QStringLiteral("SELECT s_family || '/' || s_melli FROM sick")).toString(),
             QStringLiteral("Fam2/KEEP"));
    QCOMPARE(entry_test::scalar(QStringLiteral("SELECT d_family || '/' || d_melli FROM doctors")).toString(),
             QStringLiteral("DrF2/M"));
    QCOMPARE(entry_test::scalar(QStringLiteral("SELECT bimar_code FROM khadamat")).toLongLong(), s.patient);
    unloadAll();
}

}  // namespace

class TestRowsStoredElsewhere : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }

    void windowSeesRowsStoredAfterItOpened_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("full window, last prescription") << 0;
        QTest::newRow("reception, save") << 1;
    }

    void windowSeesRowsStoredAfterItOpened()
    {
        QFETCH(int, which);
        TestDatabase db;
        void (*const cases[])() = {fullWindowLastPrescription, receptionSave};
        cases[which]();
    }
};

QTEST_MAIN(TestRowsStoredElsewhere)
#include "test_rows_stored_elsewhere.moc"
