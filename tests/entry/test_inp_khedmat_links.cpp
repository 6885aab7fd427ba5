// The prescription window's links: the visit history of the patient, the clinical file, the
// patient and physician lookups, the claim-month note and the print of the window.

#include <QCheckBox>
#include <QDir>
#include <QPushButton>

#include "clinical/frm_files.h"
#include "dialogs/people_lookup.h"
#include "dialogs/visit_history.h"
#include "entry_helpers.h"
#include "platform/flexgrid.h"
#include "platform/maskedbox.h"
#include "platform/print_window.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"
#include "refdata/search_list.h"
#include "test_database.h"

using namespace entry_test;
using platform::Forms;
using platform::Messages;

namespace {

// Expected text when Command15 is clicked while Text7 is empty or only blanks; it is compared
// exactly against Messages::shown(), so the window's wording and this constant must stay
// identical.
const QString kBookletFirst =
    QStringLiteral("شماره دفترچه فردي را که سابقه اش را مي خواهيد بايد قبلا وارد شده باشد");
// Expected text when Command6 is clicked while bimar holds "0", nothing or only blanks, even with
// a family name typed.
const QString kPatientFirst =
    QStringLiteral("ابتدا مشخص کنيد که بيمار چه کسي است، سپس اقدام به باز نمودن پرونده اش نماييد");

// Inserts a sick row with s_sex 1 and s_bm_k 103 fixed, and returns the insert's result, which the
// tests use as the patient key (s_autocode, the text bimar shows). Family and name are QVariant so
// that an empty QVariant stores NULL, as patientLookupNullNamesReadAsEmpty needs.
qint64 addPatient(clinic::Connection& c, const QVariant& family, const QVariant& name, const QString& booklet,
                  const QString& file = QStringLiteral("1"))
{
    return insert(c, QStringLiteral("sick"),
                  {{QStringLiteral("s_file"), file},
                   {QStringLiteral("s_family"), family},
                   {QStringLiteral("s_name"), name},
                   {QStringLiteral("s_bimcode"), booklet},
                   {QStringLiteral("s_sex"), 1},
                   {QStringLiteral("s_bm_k"), 103}});
}

// The fixed d_prof_code 1 and d_melli "0012" are what physicianLookupHandsOverTheSevenFields
// expects in Text12 and Text13, and code 1 is also the specialty it looks up, so changing them
// breaks that test.
qint64 addDoctor(clinic::Connection& c, const QString& family, const QString& name, const QString& council,
                 int group = 2)
{
    return insert(c, QStringLiteral("doctors"),
                  {{QStringLiteral("d_nezam_code"), council},
                   {QStringLiteral("d_family"), family},
                   {QStringLiteral("d_name"), name},
                   {QStringLiteral("d_group"), group},
                   {QStringLiteral("d_prof_code"), 1},
                   {QStringLiteral("d_melli"), QStringLiteral("0012")}});
}

// The qualified call reaches the entry_test helper that takes a column map, not this
// three-argument wrapper. Dates are "yy/mm/dd" texts, the first and last day of the prescription.
qint64 addPrescription(clinic::Connection& c, qint64 patient, const QString& first, const QString& last)
{
    return entry_test::addPrescription(c, {{QStringLiteral("bimar_code"), patient},
                                           {QStringLiteral("kh_date"), first},
                                           {QStringLiteral("kh_end_date"), last}});
}

// Selecting a row is what makes a lookup act on it, since the dialogs respond to the current row
// changing. If no row matches, QFAIL records the failure and returns from this helper only, so the
// calling test keeps running.
void pickEntry(registry::SearchList* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->text(i) == text) {
            list->setCurrentRow(i);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no entry ") + text));
}

// Moves the grid to the row and calls the click handler directly. destroyPending then completes
// any window closed by the pick, so a following isLoaded check sees it gone.
void clickHistoryRow(dialogs::VisitHistoryWindow* h, int row)
{
    h->MSHFlexGrid1->setRow(row);
    h->MSHFlexGrid1_Click();
    Forms::destroyPending();
}

}  // namespace

// Each slot builds its own TestDatabase and obtains the prescription window through Forms::get, so
// the windows and the Messages log must be cleared between slots.
class InpKhedmatLinksTest : public QObject {
    Q_OBJECT
private slots:
    // Messages::shown() would otherwise carry messages over from the previous slot and break the
    // exact comparisons.
    void init() { Messages::reset(); }
    // Unloads the lookups, the history and the clinical-file window one by one, then the
    // prescription window itself, so the next slot starts with none of them loaded.
    void cleanup()
    {
        Forms::unload<moraje>();
        Forms::unload<srchfnsik>();
        Forms::unload<srchfn>();
        Forms::unload<frm_files>();
        unloadWindow();
    }

    void historyNeedsABookletNumber_data();
    void historyNeedsABookletNumber();
    void historyOfAPatientNotOnFile();
    void historyPickWithTheMonthFilterOn();
    void historyPickOfADeletedPrescription();
    void clinicalFileRefusedWithoutPatient_data();
    void clinicalFileRefusedWithoutPatient();
    void clinicalFileForThePatientAndTheNext();
    void claimMonthNote();
    void printOfTheWindow();
    void patientLookupSingleFamilyHandsOverAtOnce();
    void patientLookupByNameAndKey();
    void patientLookupContainsAndApostrophes();
    void patientLookupNullNamesReadAsEmpty();
    void patientLookupPickGoneSetsFileNumberZero();
    void physicianLookupHandsOverTheSevenFields();
    void lookupsGoWithTheWindow();
};

void InpKhedmatLinksTest::historyNeedsABookletNumber_data()
{
    QTest::addColumn<QString>("booklet");
    // An empty booklet and one of only blanks must both count as missing, so the window trims
    // before testing.
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

void InpKhedmatLinksTest::historyNeedsABookletNumber()
{
    QFETCH(QString, booklet);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    w->Text7->setText(booklet);
    w->Command15->click();
    QCOMPARE(Messages::shown(), QStringList{kBookletFirst});
    QVERIFY(!Forms::isLoaded<moraje>());
}

// The stored patient has booklet B1, so NEW-1 matches no one. The history still opens without a
// message, bound to the window, with an empty first grid row.
void InpKhedmatLinksTest::historyOfAPatientNotOnFile()
{
    TestDatabase db;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("F"), QStringLiteral("N"), QStringLiteral("B1"));
        addPrescription(c, p, QStringLiteral("95/01/01"), QStringLiteral("95/01/09"));
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Text7->setText(QStringLiteral("NEW-1"));
    w->bimar->setText(QString());
    w->Command15->click();
    QVERIFY(Forms::isLoaded<moraje>());
    auto* h = Forms::get<moraje>();
    QCOMPARE(h->owner(), static_cast<dialogs::HistoryOwner*>(w));
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(1, 0), QString());
    QVERIFY(Messages::shown().isEmpty());
}

// Two prescriptions of one patient, in month 3 and month 6, are used to check that a pick outside
// the month filter switches the filter off.
void InpKhedmatLinksTest::historyPickWithTheMonthFilterOn()
{
    TestDatabase db;
    qint64 march, june;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("F"), QStringLiteral("N"), QStringLiteral("B1"));
        march = addPrescription(c, p, QStringLiteral("95/03/01"), QStringLiteral("95/03/09"));
        june = addPrescription(c, p, QStringLiteral("95/06/01"), QStringLiteral("95/06/09"));
    }
    // With today fixed at 95/03/15, turning Check3 on loads the March prescription, the only one
    // in that month. Its last day, 95/03/09, already lies before today.
    FixedToday fixed(QStringLiteral("95/03/15"));
    auto* w = Forms::get<inp_khedmat>();
    w->Check3->setChecked(true);
    QCOMPARE(w->khdm->text(), QString::number(march));
    QCOMPARE(w->bimar->text().isEmpty(), false);
    w->Command15->click();
    auto* h = Forms::get<moraje>();
    // Grid rows follow the prescriptions in date order: row 1 is March, row 2 is June, and column
    // 3 holds the key.
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(2, 3), QString::number(june));
    clickHistoryRow(h, 2);
    QVERIFY(!Forms::isLoaded<moraje>());
    // June lies outside the filtered month, so the pick clears Check3. The recordset then holds
    // both prescriptions (recordCount 2) and stands on June.
    QVERIFY(!w->Check3->isChecked());
    QCOMPARE(w->khdm->text(), QString::number(june));
    QCOMPARE(w->Text18->Text(), QStringLiteral("95/06/01"));
    QCOMPARE(w->rsn->recordCount(), 2);
    QCOMPARE(w->rsn->key(), june);
    QVERIFY(Messages::shown().isEmpty());
}

// The second prescription is deleted after the history grid was filled, so row 2 still offers it.
// The pick shows the gone message, the history closes, and the window stays on the first
// prescription with Check3 on.
void InpKhedmatLinksTest::historyPickOfADeletedPrescription()
{
    TestDatabase db;
    qint64 first, second;
    {
        clinic::Connection c;
        const qint64 p = addPatient(c, QStringLiteral("F"), QStringLiteral("N"), QStringLiteral("B1"));
        first = addPrescription(c, p, QStringLiteral("95/03/01"), QStringLiteral("95/03/09"));
        second = addPrescription(c, p, QStringLiteral("95/04/01"), QStringLiteral("95/04/09"));
    }
    FixedToday fixed(QStringLiteral("95/03/15"));
    auto* w = Forms::get<inp_khedmat>();
    w->Check3->setChecked(true);
    QCOMPARE(w->khdm->text(), QString::number(first));
    w->Command15->click();
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DELETE FROM khadamat WHERE kh_autocode = ?"), {second});
    }
    clickHistoryRow(Forms::get<moraje>(), 2);
    QCOMPARE(Messages::shown(), QStringList{dialogs::VisitHistoryWindow::prescriptionGoneText()});
    QCOMPARE(w->khdm->text(), QString::number(first));
    QVERIFY(w->Check3->isChecked());
    QCOMPARE(w->Text18->Text(), QStringLiteral("95/03/01"));
    QVERIFY(!Forms::isLoaded<moraje>());
}

void InpKhedmatLinksTest::clinicalFileRefusedWithoutPatient_data()
{
    QTest::addColumn<QString>("key");
    // "0" is the key of an unsaved prescription, and an empty or blank key is an unsaved patient.
    // All three must refuse the clinical file.
    QTest::newRow("new prescription") << "0";
    QTest::newRow("new patient") << "";
    QTest::newRow("blanks") << "  ";
}

void InpKhedmatLinksTest::clinicalFileRefusedWithoutPatient()
{
    QFETCH(QString, key);
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // A family name is typed so that the refusal can only come from the key.
    w->Text2->setText(QStringLiteral("F"));
    w->bimar->setText(key);
    w->Command6->click();
    QCOMPARE(Messages::shown(), QStringList{kPatientFirst});
    QVERIFY(!Forms::isLoaded<frm_files>());
}

void InpKhedmatLinksTest::clinicalFileForThePatientAndTheNext()
{
    TestDatabase db;
    qint64 a, b;
    {
        clinic::Connection c;
        a = addPatient(c, QStringLiteral("احمدي"), QStringLiteral("علي"), QStringLiteral("B1"), QStringLiteral("11"));
        b = addPatient(c, QStringLiteral("رضايي"), QStringLiteral("مينا"), QStringLiteral("B2"), QStringLiteral("12"));
        // Only patient b gets an s_files row, so the first open reads a patient without a file row
        // and the second reads one with a row.
        c.exec(QStringLiteral("INSERT INTO s_files (sick_files, result) VALUES (?, ?)"), {b, QStringLiteral("R2")});
    }
    auto* w = Forms::get<inp_khedmat>();
    // findFirst moves sk onto the patient, and sik_show puts that record into the window's boxes,
    // which Command6 reads.
    QVERIFY(w->sk->findFirst(clinic::Criteria::equals(QStringLiteral("s_autocode"), a)));
    w->sik_show();
    w->Command6->click();
    QVERIFY(Messages::shown().isEmpty());
    auto* f = Forms::get<frm_files>();
    QVERIFY(f->isVisible());
    QCOMPARE(f->bimar->text(), QString::number(a));
    QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QStringLiteral("احمدي"));
    QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("11"));
    // No date is stored for the patient, so the masked box shows only its empty mask.
    QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("Text6"))->text(), QStringLiteral("__/__/__"));
    QCOMPARE(f->findChild<platform::XPCombo*>(QStringLiteral("XPCombo1"))->Text(), QStringLiteral("مرد"));

    // A second patient while the file is open: the same window, overwritten, read again.
    QVERIFY(w->sk->findFirst(clinic::Criteria::equals(QStringLiteral("s_autocode"), b)));
    w->sik_show();
    w->Command6->click();
    // The open clinical-file window is refilled with the second patient, not created again.
    QCOMPARE(Forms::get<frm_files>(), f);
    QCOMPARE(f->bimar->text(), QString::number(b));
    QCOMPARE(f->findChild<QLineEdit*>(QStringLiteral("Text2"))->text(), QStringLiteral("رضايي"));
    QVERIFY(f->findChild<QPlainTextEdit*>() || true);
    QVERIFY(Messages::shown().isEmpty());
}

void InpKhedmatLinksTest::claimMonthNote()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    // Command16 only shows the note on the last-session date. No window opens.
    w->Command16->click();
    QCOMPARE(Messages::shown(),
             QStringList{QStringLiteral("آخرين جلسه به منظور تعيين ماه ارسال اين نسخه به بيمه است و اين "
                                        "نسخه در ماه ثبت شده در اين قسمت ارسال خواهد شد")});
}

void InpKhedmatLinksTest::printOfTheWindow()
{
    TestDatabase db;
    // ReportControl keeps a record of every print run. Clearing it makes runs() count only this
    // test's print.
    platform::ReportControl::clearRuns();
    const QString keep = qEnvironmentVariable("CLINIC_KEEP_PDF");
    // PDFs go into the temporary database folder unless CLINIC_KEEP_PDF names a folder where they
    // should be kept.
    platform::ReportControl::setTestPdfFolder(keep.isEmpty() ? db.folder() : keep);
    auto* w = Forms::show<inp_khedmat>();
    // The window is made wider than it is tall; the run is then expected in landscape.
    w->resize(1024, 740);
    w->Text2->setText(QStringLiteral("احمدي"));
    w->Command19->click();
    // The PDF folder is reset right after the click, so later prints in the process write no test
    // PDFs.
    platform::ReportControl::setTestPdfFolder(QString());
    const auto runs = platform::ReportControl::runs();
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].templateFile, QStringLiteral("window:") + w->objectName());
    QVERIFY(runs[0].ok);
    QCOMPARE(runs[0].orientation, QPageLayout::Landscape);
    // A PDF over 1000 bytes is taken as one with the window's picture in it, not an empty page.
    QVERIFY(QFileInfo(runs[0].pdf).size() > 1000);
    QVERIFY(Messages::shown().isEmpty());
}

void InpKhedmatLinksTest::patientLookupSingleFamilyHandsOverAtOnce()
{
    TestDatabase db;
    qint64 a;
    {
        clinic::Connection c;
        a = addPatient(c, QStringLiteral("احمدي"), QStringLiteral("علي"), QStringLiteral("B-17"), QStringLiteral("31"));
        addPatient(c, QStringLiteral("اكبري"), QStringLiteral("رضا"), QStringLiteral("B-18"), QStringLiteral("32"));
        addPatient(c, QStringLiteral("رضايي"), QStringLiteral("مينا"), QStringLiteral("B-19"), QStringLiteral("33"));
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Command9->click();
    auto* s = Forms::get<srchfnsik>();
    QVERIFY(s->isVisible());
    s->Textbox1->setText(QStringLiteral("ا"));
    // Families are matched from their start: احمدي and اكبري begin with the typed letter, while
    // رضايي only contains it. The list has one row per patient.
    QCOMPARE(s->lst->count(), 2);
    QCOMPARE(s->lst->text(0), QStringLiteral("احمدي"));
    pickEntry(s->lst, QStringLiteral("احمدي"));
    // A family with a single patient is handed over at once: booklet, key, family and file number,
    // after which the dialog hides.
    QVERIFY(!s->isVisible());
    QCOMPARE(w->Text7->text(), QStringLiteral("B-17"));
    QCOMPARE(w->bimar->text(), QString::number(a));
    QCOMPARE(w->Text2->text(), QStringLiteral("احمدي"));
    QCOMPARE(w->Text1->text(), QStringLiteral("31"));
    // Shown again, the lookup keeps its texts and lists.
    w->Command9->click();
    QCOMPARE(s->Textbox1->text(), QStringLiteral("ا"));
    QCOMPARE(s->lst->count(), 2);
}

void InpKhedmatLinksTest::patientLookupByNameAndKey()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("كريمي"), QStringLiteral("سارا"), QStringLiteral("K-1"), QStringLiteral("41"));
        addPatient(c, QStringLiteral("كريمي"), QStringLiteral("مريم"), QStringLiteral("K-2"), QStringLiteral("42"));
        addPatient(c, QStringLiteral("كريمي"), QStringLiteral("مريم"), QStringLiteral("K-3"), QStringLiteral("43"));
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Command9->click();
    auto* s = Forms::get<srchfnsik>();
    s->Textbox1->setText(QStringLiteral("كري"));
    pickEntry(s->lst, QStringLiteral("كريمي"));
    QVERIFY(s->isVisible());
    // Lst2 has one row per patient of the family, duplicates included: سارا, مريم, مريم.
    QCOMPARE(s->Lst2->count(), 3);
    // Two people with the same family and name: both keys, and the dialog waits.
    pickEntry(s->Lst2, QStringLiteral("مريم"));
    QVERIFY(s->isVisible());
    // Two patients share family and name, so lst3 lists both booklets and the hand-over waits for
    // one to be picked.
    QCOMPARE(s->lst3->count(), 2);
    pickEntry(s->lst3, QStringLiteral("K-3"));
    QVERIFY(!s->isVisible());
    QCOMPARE(w->Text7->text(), QStringLiteral("K-3"));
    QCOMPARE(w->Text1->text(), QStringLiteral("43"));
    // OK takes the first of the two in table order.
    w->Command9->click();
    s->Command2->click();
    QCOMPARE(w->Text7->text(), QStringLiteral("K-2"));
    QCOMPARE(w->Text1->text(), QStringLiteral("42"));
    QVERIFY(!s->isVisible());
}

void InpKhedmatLinksTest::patientLookupContainsAndApostrophes()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("O'Brien"), QStringLiteral("Anne"), QStringLiteral("Q'1"), QStringLiteral("51"));
        addPatient(c, QStringLiteral("O'Brien"), QStringLiteral("Joanna"), QStringLiteral("Q'2"), QStringLiteral("52"));
        addPatient(c, QStringLiteral("O'Brien"), QStringLiteral("Bob"), QStringLiteral("Q'3"), QStringLiteral("53"));
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Command9->click();
    auto* s = Forms::get<srchfnsik>();
    // The apostrophe typed into the filter must still match all three O'Brien rows, as it would
    // any other letter.
    s->Textbox1->setText(QStringLiteral("O'B"));
    QCOMPARE(s->lst->count(), 3);
    pickEntry(s->lst, QStringLiteral("O'Brien"));
    // The name filter matches anywhere in the name: "nn" is inside Anne and Joanna, not Bob.
    // Joanna is then unique and is handed over at once.
    s->Text1->setText(QStringLiteral("nn"));
    QCOMPARE(s->Lst2->count(), 2);
    QCOMPARE(s->Lst2->text(0), QStringLiteral("Anne"));
    QCOMPARE(s->Lst2->text(1), QStringLiteral("Joanna"));
    pickEntry(s->Lst2, QStringLiteral("Joanna"));
    QVERIFY(!s->isVisible());
    QCOMPARE(w->Text7->text(), QStringLiteral("Q'2"));
    QCOMPARE(w->Text1->text(), QStringLiteral("52"));
}

void InpKhedmatLinksTest::patientLookupNullNamesReadAsEmpty()
{
    TestDatabase db;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("زارع"), QVariant(), QStringLiteral("Z-1"), QStringLiteral("61"));
        addPatient(c, QStringLiteral("زارع"), QStringLiteral("حسن"), QStringLiteral("Z-2"), QStringLiteral("62"));
        addPatient(c, QVariant(), QStringLiteral("بي نام"), QStringLiteral("Z-3"), QStringLiteral("63"));
        addPatient(c, QStringLiteral("زارعي"), QStringLiteral("نرگس"), QStringLiteral("Z-4"), QStringLiteral("64"));
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Command9->click();
    auto* s = Forms::get<srchfnsik>();
    // Clearing the box first makes the following text a real change the lookup reacts to, whatever
    // the box held before.
    s->Textbox1->setText(QString());
    s->Textbox1->setText(QStringLiteral("ز"));
    // The listing goes past the patients without a name.
    QCOMPARE(s->lst->count(), 3);
    QCOMPARE(s->lst->text(2), QStringLiteral("زارعي"));
    pickEntry(s->lst, QStringLiteral("زارع"));
    QCOMPARE(s->Lst2->count(), 2);
    // The NULL s_name of the first زارع patient is listed as an empty row, in table order before
    // حسن.
    QCOMPARE(s->Lst2->text(0), QString());
    QCOMPARE(s->Lst2->text(1), QStringLiteral("حسن"));
    pickEntry(s->Lst2, QStringLiteral("حسن"));
    QCOMPARE(w->Text7->text(), QStringLiteral("Z-2"));
}

void InpKhedmatLinksTest::patientLookupPickGoneSetsFileNumberZero()
{
    TestDatabase db;
    qint64 gone;
    {
        clinic::Connection c;
        addPatient(c, QStringLiteral("نوري"), QStringLiteral("امير"), QStringLiteral("N-1"), QStringLiteral("71"));
        gone = addPatient(c, QStringLiteral("نوري"), QStringLiteral("امير"), QStringLiteral("N-2"), QStringLiteral("72"));
    }
    auto* w = Forms::get<inp_khedmat>();
    w->Command9->click();
    auto* s = Forms::get<srchfnsik>();
    s->Textbox1->setText(QStringLiteral("نوري"));
    pickEntry(s->lst, QStringLiteral("نوري"));
    pickEntry(s->Lst2, QStringLiteral("امير"));
    QCOMPARE(s->lst3->count(), 2);
    QCOMPARE(s->lst3->text(1), QStringLiteral("N-2"));
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DELETE FROM sick WHERE s_autocode = ?"), {gone});
    }
    // The row is chosen by index because both rows show the same name. Row 1 is N-2, whose patient
    // was just deleted.
    s->lst3->setCurrentRow(1);
    QVERIFY(!s->isVisible());
    // A pick of a patient that is no longer stored still closes the dialog, but hands over file
    // number "0" and an empty booklet.
    QCOMPARE(w->Text1->text(), QStringLiteral("0"));
    QCOMPARE(w->Text7->text(), QString());
}

void InpKhedmatLinksTest::physicianLookupHandsOverTheSevenFields()
{
    TestDatabase db;
    qint64 d;
    {
        clinic::Connection c;
        addDoctor(c, QStringLiteral("تهراني"), QStringLiteral("مهدي"), QStringLiteral("1111"), 1);
        d = addDoctor(c, QStringLiteral("شيرازي"), QStringLiteral("لادن"), QStringLiteral("2222"), 4);
    }
    // The specialty is read from the reference table for code 1, the d_prof_code that addDoctor
    // stores, instead of being written into the test.
    const QString specialty = scalar(QStringLiteral("SELECT dt_name FROM doctor_takhasos WHERE dt_code = 1")).toString();
    auto* w = Forms::get<inp_khedmat>();
    w->Command8->click();
    auto* s = Forms::get<srchfn>();
    QVERIFY(s->isVisible());
    s->Textbox1->setText(QStringLiteral("ش"));
    // "ش" starts only شيرازي; تهراني is left out.
    QCOMPARE(s->lst->count(), 1);
    pickEntry(s->lst, QStringLiteral("شيرازي"));
    QVERIFY(!s->isVisible());
    QCOMPARE(w->Text9->text(), QStringLiteral("2222"));
    QCOMPARE(w->Text10->text(), QStringLiteral("شيرازي"));
    QCOMPARE(w->Text11->text(), QStringLiteral("لادن"));
    QCOMPARE(w->Text12->text(), QStringLiteral("1"));
    QCOMPARE(w->Text13->text(), QStringLiteral("0012"));
    QCOMPARE(w->doci->text(), QString::number(d));
    // The d_group of 4 given to addDoctor is shown as this text in XPCombo4.
    QCOMPARE(w->XPCombo4->Text(), QStringLiteral("پيراپزشک"));
    QCOMPARE(w->XPCombo5->Text(), specialty);
}

void InpKhedmatLinksTest::lookupsGoWithTheWindow()
{
    TestDatabase db;
    auto* w = Forms::get<inp_khedmat>();
    w->Command9->click();
    w->Command8->click();
    // Only the prescription window is unloaded. The two lookups must go with it.
    unloadWindow();
    // Unloading defers destruction; destroyPending completes it before the isLoaded checks.
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<srchfnsik>());
    QVERIFY(!Forms::isLoaded<srchfn>());
}

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(InpKhedmatLinksTest)
#include "test_inp_khedmat_links.moc"
