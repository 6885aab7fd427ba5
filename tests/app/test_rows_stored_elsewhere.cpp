// Windows left open while another window (or another program) stores rows: what they find,
// show and save must be those rows, never a copy of them. Each case opens its window first,
// then stores an insurer, a patient of that insurer, a physician, a prescription of theirs and
// the patient's clinical file through a connection of its own, then works the window as its
// user does (typed numbers and names, Enter and Tab, picks, buttons, F2) and reads the rows
// stored: the rows found are the ones edited, under the same keys, and none is added again.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include <functional>

#include "../appointments/entry_windows.h"
#include "../refdata/registry_helpers.h"
#include "../reports/certificate_fixture.h"
#include "appointments/nobat.h"
#include "appointments/paziresh.h"
#include "clinical/srchfnsik4filerep.h"
#include "common/database.h"
#include "common/error_cheking.h"
#include "dialogs/people_lookup.h"
#include "dialogs/visit_history.h"
#include "entry/entry_support.h"
#include "entry/inp_khedmat.h"
#include "entry_compact/inp_khedmat_min.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/look.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"
#include "refdata/bimar.h"
#include "refdata/bimeha.h"
#include "refdata/pezeshk.h"
#include "refdata/srchfnm.h"
#include "refdata/srchfnsikm.h"
#include "reports/bim_takmili.h"
#include "reports/moraje4rep.h"
#include "reports/srchfnsik4rep.h"
#include "test_database.h"
#include "test_rows.h"

using platform::Forms;
using platform::Messages;
using registry_test::pick;
using registry_test::texts;
using entry_windows::openScratchService;
using entry_windows::save;
using entry_windows::scalar;
using entry_windows::typeChars;

namespace {

const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");
const QString kRegistrySaved = QStringLiteral("با موفقيت ثبت شد");
const QString kMrs = QStringLiteral("سرکار خانم ");
const QString kNewInsurer = QStringLiteral("بيمه تازه");
constexpr int kNewInsurerCode = 777;

// ---------------------------------------------------------------------------------------------
// The rows stored elsewhere

struct Stored {
    qint64 insurer = 0, patient = 0, physician = 0, prescription = 0;
    // Rows of each table once these are stored.
    int patients = 0, physicians = 0, prescriptions = 0;
};

int count(const QString& table);

// What the clinic held when the window opened: a patient, a physician and a prescription of
// theirs, so the finds pick the rows stored since among others.
void storeEarlier()
{
    clinic::Connection c;
    const qint64 patient = test_rows::insert(c, QStringLiteral("sick"),
                                             {{QStringLiteral("s_bimcode"), QStringLiteral("B050")},
                                              {QStringLiteral("s_file"), QStringLiteral("50")},
                                              {QStringLiteral("s_family"), QStringLiteral("Early")},
                                              {QStringLiteral("s_name"), QStringLiteral("Old")},
                                              {QStringLiteral("s_bm_k"), 105}});
    test_rows::insert(c, QStringLiteral("doctors"),
                      {{QStringLiteral("d_nezam_code"), QStringLiteral("1111")},
                       {QStringLiteral("d_family"), QStringLiteral("OldDr")},
                       {QStringLiteral("d_name"), QStringLiteral("Early")},
                       {QStringLiteral("d_group"), 1}});
    test_rows::insert(c, QStringLiteral("khadamat"),
                      {{QStringLiteral("bimar_code"), patient},
                       {QStringLiteral("pezeshk_code"), QStringLiteral("1111")},
                       {QStringLiteral("kh_date"), QStringLiteral("01/01/01")}});
}

enum class With { People, Prescription };

// An insurer (the Medical Services rates under another code and title), a patient of that
// insurer, a physician and, when asked, a prescription of theirs with one service; and the
// patient's clinical file. Stored through a connection of their own.
Stored storeElsewhere(With with = With::People)
{
    clinic::Connection c;
    c.exec(QStringLiteral("INSERT INTO bime (bim_code, bim_name, numof_k, tedad_ozv, mab_khosoosi, mab_dolati, "
                          "bim_sahm, bim_sahm_rial, takhfif, filname) "
                          "SELECT ?, ?, numof_k, tedad_ozv, mab_khosoosi, mab_dolati, bim_sahm, bim_sahm_rial, "
                          "takhfif, 'NEW' FROM bime WHERE bim_code = 105 ORDER BY rowid LIMIT 1"),
           {kNewInsurerCode, kNewInsurer});
    Stored s;
    s.insurer = c.scalar(QStringLiteral("SELECT max(rowid) FROM bime")).toLongLong();
    s.patient = test_rows::insert(c, QStringLiteral("sick"),
                                  {{QStringLiteral("s_bimcode"), QStringLiteral("B100")},
                                   {QStringLiteral("s_file"), QStringLiteral("77")},
                                   {QStringLiteral("s_family"), QStringLiteral("Fam")},
                                   {QStringLiteral("s_name"), QStringLiteral("Nam")},
                                   {QStringLiteral("s_sex"), 0},
                                   {QStringLiteral("s_bm_k"), kNewInsurerCode},
                                   {QStringLiteral("s_db_validate"), QStringLiteral("14050630")},
                                   {QStringLiteral("s_daftar_k"), 1},
                                   {QStringLiteral("box"), 1},
                                   {QStringLiteral("s_melli"), QStringLiteral("KEEP")}});
    s.physician = test_rows::insert(c, QStringLiteral("doctors"),
                                    {{QStringLiteral("d_nezam_code"), QStringLiteral("4455")},
                                     {QStringLiteral("d_family"), QStringLiteral("DrF")},
                                     {QStringLiteral("d_name"), QStringLiteral("DrN")},
                                     {QStringLiteral("d_group"), 2},
                                     {QStringLiteral("d_prof_code"), 3},
                                     {QStringLiteral("d_melli"), QStringLiteral("M")}});
    if (with == With::Prescription) {
        s.prescription = test_rows::insert(c, QStringLiteral("khadamat"),
                                           {{QStringLiteral("bimar_code"), s.patient},
                                            {QStringLiteral("pezeshk_code"), QStringLiteral("4455")},
                                            {QStringLiteral("kh_date"), QStringLiteral("02/02/03")},
                                            {QStringLiteral("kh_end_date"), QStringLiteral("02/02/13")},
                                            {QStringLiteral("kh_tedad_fizio"), 10},
                                            {QStringLiteral("kh_ozvcode"), 12},
                                            {QStringLiteral("num_of_K"), 1},
                                            {QStringLiteral("real_daryaft"), 0},
                                            {QStringLiteral("kh_anjam_code"), 1},
                                            {QStringLiteral("kh_anjam"), QStringLiteral("کارشناس")}});
        test_rows::insert(c, QStringLiteral("list_of_khadamat"),
                          {{QStringLiteral("khautocode"), s.prescription},
                           {QStringLiteral("kh_int_code"), QStringLiteral("901")},
                           {QStringLiteral("k_of_this"), 1}});
    }
    test_rows::insert(c, QStringLiteral("s_files"),
                      {{QStringLiteral("sick_files"), s.patient},
                       {QStringLiteral("chief_comp"), QStringLiteral("درد زانو")}});
    s.patients = count(QStringLiteral("sick"));
    s.physicians = count(QStringLiteral("doctors"));
    s.prescriptions = count(QStringLiteral("khadamat"));
    return s;
}

int count(const QString& table) { return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(); }

QString patientRow(qint64 key)
{
    return scalar(QStringLiteral("SELECT s_family || '/' || s_name || '/' || s_bimcode || '/' || coalesce(s_melli, '') "
                                 "|| '/' || s_bm_k FROM sick WHERE s_autocode = ?"),
                  {key})
        .toString();
}

QString physicianRow(qint64 key)
{
    return scalar(QStringLiteral("SELECT d_nezam_code || '/' || d_family || '/' || d_name || '/' || d_melli FROM doctors "
                                 "WHERE d_autocode = ?"),
                  {key})
        .toString();
}

// ---------------------------------------------------------------------------------------------
// Typing as the user does

// Clicks into the box, replaces its text by typing and leaves it with `leave` (Enter, Tab).
void typeInto(QLineEdit* box, const QString& text, Qt::Key leave = Qt::Key_unknown)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    if (!box->text().isEmpty()) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
    }
    typeChars(box, text);
    if (leave != Qt::Key_unknown)
        QTest::keyClick(box, leave);
    QCoreApplication::processEvents();
}

// A dialog has hidden after a pick: the user is back in the window.
void backToWindow(QWidget* w)
{
    QCoreApplication::processEvents();
    w->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), w);
}

template <class W>
W* shown()
{
    auto* w = Forms::show<W>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

// ---------------------------------------------------------------------------------------------
// The three prescription windows as the cases see them

using EntryWindow = entry_windows::Entry;

// The windows as the shared helpers open them; each fills the rest of a claim around the
// patient and physician the case types (a prescription on show keeps its region and service).
EntryWindow fullWindow()
{
    EntryWindow e = entry_windows::fullWindow();
    auto* w = static_cast<inp_khedmat*>(e.w);
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("1"));
        w->Text17->setText(QStringLiteral("02/05/01"));
        w->Text18->setText(QStringLiteral("02/05/02"));
        w->Text35->setText(QStringLiteral("02/05/20"));
        w->Text25->setText(QStringLiteral("1"));
        // A prescription on show has its region and service already.
        if (w->List1->count() == 0) {
            w->List1->addItem(QStringLiteral("12"));
            w->List2->addItem(QStringLiteral("زانو"));
            openScratchService(*w->dbs, w->khdm->text());
            w->ListBox1->addItem(QStringLiteral("901"));
        }
        w->Text34->setText(QStringLiteral("1"));
        w->Text26->setText(QStringLiteral("1"));
        w->MSHFlexGrid1->setTextMatrix(1, 0, QStringLiteral("1"));
        w->MSHFlexGrid1->setTextMatrix(1, 1, QStringLiteral("02/05/02"));
        w->MSHFlexGrid1->setTextMatrix(1, 2, QStringLiteral("500"));
        w->Text23->setText(QStringLiteral("500"));
    };
    return e;
}

EntryWindow compactWindow()
{
    EntryWindow e = entry_windows::compactWindow();
    auto* w = static_cast<inp_khedmat_min*>(e.w);
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("1"));
        w->Text17->setText(QStringLiteral("03/05/01"));
        w->Text18->setText(QStringLiteral("03/05/02"));
        w->Text35->setText(QStringLiteral("03/05/20"));
        // A prescription on show has its region and service already.
        if (w->List1->count() == 0) {
            w->List1->addItem(QStringLiteral("12"));
            w->List2->addItem(QStringLiteral("r1"));
            openScratchService(*w->dbs, w->khdm->text());
            w->ListBox1->addItem(QStringLiteral("901"));
        }
        w->Text25->setText(QStringLiteral("1"));
        w->Text34->setText(QStringLiteral("1"));
        w->Text26->setText(QStringLiteral("1"));
    };
    return e;
}

EntryWindow receptionWindow()
{
    EntryWindow e = entry_windows::receptionWindow();
    auto* w = static_cast<paziresh*>(e.w);
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("5"));
        w->Text17->setText(QStringLiteral("05/02/01"));
        w->Text18->setText(QStringLiteral("05/02/02"));
        w->Text26->setText(QStringLiteral("1"));
        entry_windows::choose(w->XPCombo7, QStringLiteral("زانو"));
        w->List1->addItem(w->Text24->text());
        w->List2->addItem(w->XPCombo7->Text());
        w->Text25->setText(QStringLiteral("1"));
        openScratchService(*w->dbs, w->khdm->text());
        w->ListBox1->addItem(QStringLiteral("901"));
        w->Text34->setText(QStringLiteral("1"));
    };
    return e;
}

EntryWindow openEntry(const QString& window)
{
    if (window == QLatin1String("full"))
        return fullWindow();
    if (window == QLatin1String("compact"))
        return compactWindow();
    return receptionWindow();
}


void checkPatientShown(const EntryWindow& e, const Stored& s)
{
    QCOMPARE(e.key->text(), QString::number(s.patient));
    QCOMPARE(e.booklet->text(), QStringLiteral("B100"));
    QCOMPARE(e.family->text(), QStringLiteral("Fam"));
    QCOMPARE(e.name->text(), QStringLiteral("Nam"));
    QCOMPARE(e.insurer->Text(), kNewInsurer);
}

void checkPhysicianShown(const EntryWindow& e, const Stored& s)
{
    QCOMPARE(e.council->text(), QStringLiteral("4455"));
    QCOMPARE(e.physicianKey->text(), QString::number(s.physician));
    QCOMPARE(e.drFamily->text(), QStringLiteral("DrF"));
    QCOMPARE(e.drName->text(), QStringLiteral("DrN"));
}

// The names retyped, the rest filled, F2: the patient and the physician found are edited
// (the others' fields as stored), the prescription names them, nobody is added; `added`
// prescriptions are.
void saveAndCheck(EntryWindow& e, const Stored& s, int added)
{
    typeInto(e.family, QStringLiteral("Fam2"));
    typeInto(e.drFamily, QStringLiteral("DrF2"));
    e.fillRest();
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(count(QStringLiteral("sick")), s.patients);
    QCOMPARE(count(QStringLiteral("doctors")), s.physicians);
    QCOMPARE(count(QStringLiteral("khadamat")), s.prescriptions + added);
    QCOMPARE(e.key->text(), QString::number(s.patient));
    QCOMPARE(e.physicianKey->text(), QString::number(s.physician));
    QCOMPARE(patientRow(s.patient), QStringLiteral("Fam2/Nam/B100/KEEP/%1").arg(kNewInsurerCode));
    QCOMPARE(physicianRow(s.physician), QStringLiteral("4455/DrF2/DrN/M"));
    QCOMPARE(scalar(QStringLiteral("SELECT bimar_code || '/' || pezeshk_code || '/' || kh_db_page FROM khadamat "
                                   "ORDER BY kh_autocode DESC LIMIT 1"))
                 .toString(),
             QStringLiteral("%1/4455/12").arg(s.patient));
    // Saved again, with the names changed once more: the same rows are edited again.
    const QString prescription = e.prescriptionKey->text();
    typeInto(e.name, QStringLiteral("Nam3"));
    QCOMPARE(save(e), QStringList{kSaved});
    QCOMPARE(count(QStringLiteral("sick")), s.patients);
    QCOMPARE(count(QStringLiteral("doctors")), s.physicians);
    QCOMPARE(count(QStringLiteral("khadamat")), s.prescriptions + added);
    QCOMPARE(e.prescriptionKey->text(), prescription);
    QCOMPARE(patientRow(s.patient), QStringLiteral("Fam2/Nam3/B100/KEEP/%1").arg(kNewInsurerCode));
}

// The booklet number (or the full window's file number) typed, the council number typed:
// each finds the row stored after the window opened; the save edits them.
void entryLookups(const QString& window, bool byFileNumber)
{
    EntryWindow e = openEntry(window);
    const Stored s = storeElsewhere();
    if (byFileNumber)
        typeInto(e.file, QStringLiteral("77"), Qt::Key_Return);
    else
        typeInto(e.booklet, QStringLiteral("B100"), Qt::Key_Return);
    checkPatientShown(e, s);
    if (e.file)
        QCOMPARE(e.file->text(), QStringLiteral("77"));
    typeInto(e.council, QStringLiteral("4455"), Qt::Key_Return);
    checkPhysicianShown(e, s);
    saveAndCheck(e, s, 1);
}

// "آخرين سند" shows the prescription stored after the window opened, with its patient and
// physician; the save edits that prescription under its key.
void entryLastPrescription(const QString& window)
{
    EntryWindow e = openEntry(window);
    const Stored s = storeElsewhere(With::Prescription);
    e.last->click();
    QCOMPARE(e.prescriptionKey->text(), QString::number(s.prescription));
    checkPatientShown(e, s);
    checkPhysicianShown(e, s);
    saveAndCheck(e, s, 0);
    QCOMPARE(scalar(QStringLiteral("SELECT max(kh_autocode) FROM khadamat")).toLongLong(), s.prescription);
    QCOMPARE(e.prescriptionKey->text(), QString::number(s.prescription));
}

// The visit history of the patient found lists the prescription stored after the window
// opened; in the windows that browse, a click on it shows it and the save edits it.
void entryHistory(const QString& window)
{
    EntryWindow e = openEntry(window);
    const Stored s = storeElsewhere(With::Prescription);
    typeInto(e.booklet, QStringLiteral("B100"), Qt::Key_Return);
    checkPatientShown(e, s);
    e.history->click();
    dialogs::VisitHistoryWindow* h = window == QLatin1String("full")
                                         ? static_cast<dialogs::VisitHistoryWindow*>(Forms::get<moraje>())
                                         : Forms::get<moraje2>();
    QVERIFY(QTest::qWaitForWindowExposed(h));
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("02/02/03"));
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(1, 3), QString::number(s.prescription));
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(2, 3), QString());
    if (!e.last) {
        h->Command1->click();
        return;
    }
    QTableWidgetItem* cell = h->MSHFlexGrid1->item(1, 1);
    QVERIFY(cell);
    QTest::mouseClick(h->MSHFlexGrid1->viewport(), Qt::LeftButton, {},
                      h->MSHFlexGrid1->visualItemRect(cell).center());
    QVERIFY(!Forms::isLoaded<moraje>() && !Forms::isLoaded<moraje2>());
    backToWindow(e.w);
    QCOMPARE(e.prescriptionKey->text(), QString::number(s.prescription));
    checkPatientShown(e, s);
    checkPhysicianShown(e, s);
    saveAndCheck(e, s, 0);
    QCOMPARE(scalar(QStringLiteral("SELECT max(kh_autocode) FROM khadamat")).toLongLong(), s.prescription);
}

// The full window's patient and physician search dialogs list the people stored after the
// window opened; a pick hands them over, and the save edits them.
void fullWindowSearchDialogs()
{
    EntryWindow e = fullWindow();
    auto* w = static_cast<inp_khedmat*>(e.w);
    const Stored s = storeElsewhere();
    w->Command9->click();
    auto* patients = Forms::get<srchfnsik>();
    registry_test::typeText(patients->Textbox1, QStringLiteral("Fa"));
    QCOMPARE(texts(patients->lst), QStringList{QStringLiteral("Fam")});
    pick(patients->lst, 0);
    QCOMPARE(texts(patients->Lst2), QStringList{QStringLiteral("Nam")});
    pick(patients->Lst2, 0);
    QCOMPARE(texts(patients->lst3), QStringList{QStringLiteral("B100")});
    pick(patients->lst3, 0);
    backToWindow(w);
    checkPatientShown(e, s);
    w->Command8->click();
    auto* physicians = Forms::get<srchfn>();
    registry_test::typeText(physicians->Textbox1, QStringLiteral("Dr"));
    QCOMPARE(texts(physicians->lst), QStringList{QStringLiteral("DrF")});
    pick(physicians->lst, 0);
    pick(physicians->Lst2, 0);
    QCOMPARE(texts(physicians->lst3), QStringList{QStringLiteral("4455")});
    pick(physicians->lst3, 0);
    checkPhysicianShown(e, s);
    backToWindow(w);
    saveAndCheck(e, s, 1);
}

// ---------------------------------------------------------------------------------------------
// The registry windows

// Patients: the file number typed shows the patient and his insurer; Save edits him.
void patientsWindow()
{
    auto* w = shown<bimar>();
    const Stored s = storeElsewhere();
    typeInto(w->Text1, QStringLiteral("77"));
    QCOMPARE(w->bimarLabel->text(), QString::number(s.patient));
    QCOMPARE(w->Text2->text(), QStringLiteral("Fam"));
    QCOMPARE(w->Text7->text(), QStringLiteral("B100"));
    QCOMPARE(w->XPCombo2->Text(), kNewInsurer);
    typeInto(w->Text2, QStringLiteral("Fam2"));
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("sick")), s.patients);
    QCOMPARE(w->bimarLabel->text(), QString::number(s.patient));
    QCOMPARE(patientRow(s.patient), QStringLiteral("Fam2/Nam/B100/KEEP/%1").arg(kNewInsurerCode));
}

// Patients, through the search dialog: the lists hold the patient; the pick shows him.
void patientsSearch()
{
    auto* w = shown<bimar>();
    const Stored s = storeElsewhere();
    w->Command9->click();
    auto* d = Forms::get<srchfnsikm>();
    registry_test::typeText(d->Textbox1, QStringLiteral("F"));
    QCOMPARE(texts(d->lst), QStringList{QStringLiteral("Fam")});
    pick(d->lst, 0);
    pick(d->Lst2, 0);
    QCOMPARE(texts(d->lst3), QStringList{QStringLiteral("B100")});
    pick(d->lst3, 0);
    QCOMPARE(w->Text1->text(), QStringLiteral("77"));
    QCOMPARE(w->bimarLabel->text(), QString::number(s.patient));
    QCOMPARE(w->Text2->text(), QStringLiteral("Fam"));
    typeInto(w->Text3, QStringLiteral("Nam2"));
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("sick")), s.patients);
    QCOMPARE(patientRow(s.patient), QStringLiteral("Fam/Nam2/B100/KEEP/%1").arg(kNewInsurerCode));
}

// Physicians: the council number typed shows the physician; Save edits him.
void physiciansWindow()
{
    auto* w = shown<pezeshk>();
    const Stored s = storeElsewhere();
    typeInto(w->Text9, QStringLiteral("4455"));
    QCOMPARE(w->doci->text(), QString::number(s.physician));
    QCOMPARE(w->Text10->text(), QStringLiteral("DrF"));
    QCOMPARE(w->Text13->text(), QStringLiteral("M"));
    typeInto(w->Text10, QStringLiteral("DrF2"));
    w->Command7->click();
    QCOMPARE(Messages::shown(), QStringList{kRegistrySaved});
    QCOMPARE(count(QStringLiteral("doctors")), s.physicians);
    QCOMPARE(w->doci->text(), QString::number(s.physician));
    QCOMPARE(physicianRow(s.physician), QStringLiteral("4455/DrF2/DrN/M"));
}

// Physicians, through the search dialog.
void physiciansSearch()
{
    auto* w = shown<pezeshk>();
    const Stored s = storeElsewhere();
    w->Command8->click();
    auto* d = Forms::get<srchfnm>();
    registry_test::typeText(d->Textbox1, QStringLiteral("D"));
    QCOMPARE(texts(d->lst), QStringList{QStringLiteral("DrF")});
    pick(d->lst, 0);
    pick(d->Lst2, 0);
    QCOMPARE(texts(d->lst3), QStringList{QStringLiteral("4455")});
    pick(d->lst3, 0);
    QCOMPARE(w->doci->text(), QString::number(s.physician));
    QCOMPARE(w->Text10->text(), QStringLiteral("DrF"));
    typeInto(w->Text11, QStringLiteral("DrN2"));
    w->Command7->click();
    QCOMPARE(count(QStringLiteral("doctors")), s.physicians);
    QCOMPARE(physicianRow(s.physician), QStringLiteral("4455/DrF/DrN2/M"));
}

// Insurers: the title typed and left shows the insurer; F2 edits it.
void insurersWindow()
{
    auto* w = shown<bimeha>();
    const int before = count(QStringLiteral("bime"));
    const Stored s = storeElsewhere();
    typeInto(w->Textbox2, kNewInsurer, Qt::Key_Tab);
    QCOMPARE(w->Textbox1->text(), QString::number(s.insurer));
    QCOMPARE(w->TextBox3->text(), QString::number(kNewInsurerCode));
    QCOMPARE(w->Text6->text(), QStringLiteral("NEW"));
    typeInto(w->Text6, QStringLiteral("NEWF"));
    QTest::keyClick(w->Text6, Qt::Key_F2);
    QCOMPARE(count(QStringLiteral("bime")), before + 1);
    QCOMPARE(scalar(QStringLiteral("SELECT group_concat(bimcode || '/' || bim_code || '/' || filname) FROM bime "
                                   "WHERE bim_name = ?"),
                    {kNewInsurer})
                 .toString(),
             QStringLiteral("%1/%2/NEWF").arg(s.insurer).arg(kNewInsurerCode));
    // The title list, filled again by the save, holds the insurer saved, once.
    QCOMPARE(registry_test::texts(w->List1).count(kNewInsurer), 1);
    QCOMPARE(w->Textbox2->text(), kNewInsurer);
}

// ---------------------------------------------------------------------------------------------
// The certificate, the clinical file report, the visit list

// The certificate: the booklet number finds the patient, the picker lists his prescription,
// the print stores the certificate of that prescription.
void certificateByBooklet()
{
    auto* w = shown<bim_takmili>();
    const Stored s = storeElsewhere(With::Prescription);
    typeInto(w->Text5, QStringLiteral("B100"), Qt::Key_Return);
    QCOMPARE(w->bimcode->text(), QString::number(s.patient));
    QCOMPARE(w->text8->text(), QStringLiteral("77"));
    QCOMPARE(w->Text10->text(), QStringLiteral("B100"));
    QCOMPARE(w->jns->text(), kMrs);
    w->Command3->click();
    auto* picker = Forms::get<moraje4rep>();
    QVERIFY(QTest::qWaitForWindowExposed(picker));
    QCOMPARE(picker->MSHFlexGrid1->TextMatrix(1, 1), QStringLiteral("02/02/03"));
    QCOMPARE(picker->MSHFlexGrid1->TextMatrix(1, 3), QString::number(s.prescription));
    certificate_test::doubleClick(picker->MSHFlexGrid1, 1);
    QCOMPARE(w->khdmt->text(), QString::number(s.prescription));
    QCOMPARE(w->Text3->text(), QStringLiteral("10"));
    w->Command1->click();
    QCOMPARE(count(QStringLiteral("rep_takmili")), 1);
    QCOMPARE(count(QStringLiteral("sick")), s.patients);
}

// The certificate's search dialog lists the patient; the pick shows him.
void certificateSearch()
{
    auto* w = shown<bim_takmili>();
    const Stored s = storeElsewhere();
    w->Command2->click();
    auto* d = Forms::get<srchfnsik4rep>();
    registry_test::typeText(d->Textbox1, QStringLiteral("F"));
    QCOMPARE(texts(d->lst), QStringList{QStringLiteral("Fam")});
    pick(d->lst, 0);
    pick(d->Lst2, 0);
    QCOMPARE(texts(d->lst3), QStringList{QStringLiteral("B100")});
    pick(d->lst3, 0);
    QCOMPARE(w->bimcode->text(), QString::number(s.patient));
    QCOMPARE(w->text8->text(), QStringLiteral("77"));
    QCOMPARE(w->Text10->text(), QStringLiteral("B100"));
}

// The clinical file report: the surname typed lists the patient; the picks put his key in
// the box and the report prints his file.
void fileReportSearch()
{
    auto* w = shown<srchfnsik4filerep>();
    const Stored s = storeElsewhere();
    registry_test::typeText(w->Textbox1, QStringLiteral("Fa"));
    QCOMPARE(texts(w->lst), QStringList{QStringLiteral("Fam")});
    pick(w->lst, 0);
    QCOMPARE(texts(w->Lst2), QStringList{QStringLiteral("Nam")});
    pick(w->Lst2, 0);
    QCOMPARE(texts(w->lst3), QStringList{QStringLiteral("B100")});
    pick(w->lst3, 0);
    QCOMPARE(w->Text2->text(), QString::number(s.patient));
    platform::ReportControl::clearRuns();
    // The shipped templates, from the source tree.
    platform::setProgramFolder(QStringLiteral(CLINIC_SOURCE_DIR "/resources"));
    const auto restore = qScopeGuard([] { platform::setProgramFolder(QString()); });
    w->Command1->click();
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(platform::ReportControl::runs().size(), 1);
    QVERIFY(platform::ReportControl::runs().first().text.contains(QStringLiteral("درد زانو")));
    QCOMPARE(scalar(QStringLiteral("SELECT count(DISTINCT s_autocode) || '/' || min(s_autocode) FROM rep_of_s_files"))
                 .toString(),
             QStringLiteral("1/%1").arg(s.patient));
}

// The visit list: the booklet number typed shows the patient; the visit stored is his.
void visitList()
{
    auto* w = shown<nobat>();
    const Stored s = storeElsewhere();
    typeInto(w->Text7, QStringLiteral("B100"), Qt::Key_Return);
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(w->bimar->text(), QString::number(s.patient));
    QCOMPARE(w->Text1->text(), QStringLiteral("77"));
    QCOMPARE(w->Text2->text(), QStringLiteral("Fam"));
    QCOMPARE(w->XPCombo2->Text(), kNewInsurer);
    QCOMPARE(QApplication::focusWidget(), w->Text9);
    w->Text32->setText(QStringLiteral("90/06/30"));
    w->Text33->setText(QStringLiteral("08:30"));
    w->Command1->click();
    QCOMPARE(Messages::shown(), QStringList());
    QCOMPARE(scalar(QStringLiteral("SELECT group_concat(scode || '/' || jdate) FROM nobat_temp")).toString(),
             QStringLiteral("%1/90/06/30").arg(s.patient));
    QCOMPARE(count(QStringLiteral("sick")), s.patients);
}

struct Case {
    const char* name;
    std::function<void()> run;
};

const QList<Case>& cases()
{
    static const QList<Case> all = {
        {"full window, booklet and council numbers, save", [] { entryLookups(QStringLiteral("full"), false); }},
        {"full window, file and council numbers, save", [] { entryLookups(QStringLiteral("full"), true); }},
        {"full window, last prescription, save", [] { entryLastPrescription(QStringLiteral("full")); }},
        {"full window, search dialogs, save", fullWindowSearchDialogs},
        {"full window, visit history, save", [] { entryHistory(QStringLiteral("full")); }},
        {"compact window, booklet and council numbers, save", [] { entryLookups(QStringLiteral("compact"), false); }},
        {"compact window, last prescription, save", [] { entryLastPrescription(QStringLiteral("compact")); }},
        {"compact window, visit history, save", [] { entryHistory(QStringLiteral("compact")); }},
        {"reception, booklet and council numbers, save", [] { entryLookups(QStringLiteral("reception"), false); }},
        {"reception, visit history", [] { entryHistory(QStringLiteral("reception")); }},
        {"patients window, file number, save", patientsWindow},
        {"patients window, search dialog, save", patientsSearch},
        {"physicians window, council number, save", physiciansWindow},
        {"physicians window, search dialog, save", physiciansSearch},
        {"insurers window, title, save", insurersWindow},
        {"certificate, booklet number, prescription, print", certificateByBooklet},
        {"certificate, search dialog", certificateSearch},
        {"clinical file report, search, print", fileReportSearch},
        {"visit list, booklet number, store", visitList},
    };
    return all;
}

}  // namespace

class TestRowsStoredElsewhere : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }

    void windowSeesRowsStoredAfterItOpened_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << i;
    }

    void windowSeesRowsStoredAfterItOpened()
    {
        QFETCH(int, which);
        TestDatabase db;
        storeEarlier();
        cases()[which].run();
        if (QTest::currentTestFailed())
            qWarning() << Messages::shown();
    }
};

QTEST_MAIN(TestRowsStoredElsewhere)
#include "test_rows_stored_elsewhere.moc"
