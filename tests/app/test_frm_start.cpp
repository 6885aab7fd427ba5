// Quick access: the buttons are usable only with a booklet number, and each drives its window
// to the patient through the window's own public members.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "app/frm_start.h"
#include "appointments/Form2.h"
#include "appointments/nobat.h"
#include "clinical/frm_files.h"
#include "dialogs/visit_history.h"
#include "entry/inp_khedmat.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "reports/bim_takmili.h"
#include "reports/moraje4rep.h"
#include "test_database.h"
#include "test_rows.h"

using platform::Forms;
using platform::Messages;

namespace {

using test_rows::insert;

// This is the exact text expected as the only message when the clinical file is asked for a number
// that matches no patient.
const QString kPatientFirst =
    QStringLiteral("ابتدا مشخص کنيد که بيمار چه کسي است، سپس اقدام به باز نمودن پرونده اش نماييد");

// Two patients, the first with prescriptions in two months.
struct Clinic {
    // These hold row ids returned by insert and stay 0 until the constructor runs; march and june
    // are both ali's prescriptions.
    qint64 ali = 0, sara = 0, march = 0, june = 0;
    Clinic()
    {
        clinic::Connection c;
        ali = insert(c, QStringLiteral("sick"),
                     {{QStringLiteral("s_file"), QStringLiteral("11")},
                      {QStringLiteral("s_family"), QStringLiteral("احمدي")},
                      {QStringLiteral("s_name"), QStringLiteral("علي")},
                      {QStringLiteral("s_bimcode"), QStringLiteral("B-100")},
                      {QStringLiteral("s_sex"), 1}});
        sara = insert(c, QStringLiteral("sick"),
                      {{QStringLiteral("s_file"), QStringLiteral("12")},
                       {QStringLiteral("s_family"), QStringLiteral("رضايي")},
                       {QStringLiteral("s_name"), QStringLiteral("سارا")},
                       {QStringLiteral("s_bimcode"), QStringLiteral("B-200")},
                       {QStringLiteral("s_sex"), 2}});
        // Both khadamat rows point to ali through bimar_code. Their dates fall in months 03 and
        // 06, so a month filter with today at 95/03/15 keeps only march.
        march = insert(c, QStringLiteral("khadamat"),
                       {{QStringLiteral("bimar_code"), ali},
                        {QStringLiteral("kh_date"), QStringLiteral("95/03/01")},
                        {QStringLiteral("kh_end_date"), QStringLiteral("95/03/09")}});
        june = insert(c, QStringLiteral("khadamat"),
                      {{QStringLiteral("bimar_code"), ali},
                       {QStringLiteral("kh_date"), QStringLiteral("95/06/01")},
                       {QStringLiteral("kh_end_date"), QStringLiteral("95/06/09")}});
    }
};

// Sets the number with setText rather than typing it, and returns the window so the caller can
// click one of its buttons.
frm_start* quickAccess(const QString& number)
{
    auto* q = Forms::show<frm_start>();
    q->Text1->setText(number);
    return q;
}

}  // namespace

class FrmStartTest : public QObject {
    Q_OBJECT
private slots:
    // Clears recorded messages before each test, so Messages::shown() only holds what the current
    // test caused.
    void init() { Messages::reset(); }
    // Unloads every window a quick access button can open, then destroys them. It also clears the
    // today hook, so a fixed date cannot carry into the next test.
    void cleanup()
    {
        Forms::unload<moraje>();
        Forms::unload<frm_files>();
        Forms::unload<moraje4rep>();
        Forms::unload<bim_takmili>();
        Forms::unload<inp_khedmat>();
        Forms::unload<nobat>();
        Forms::unload<Form2>();
        Forms::unload<frm_start>();
        Forms::destroyPending();
        inp_khedmat::today = nullptr;
    }

    void buttonsNeedANumber_data();
    void buttonsNeedANumber();
    void prescriptionAndHistoryWithTheWindowClosed();
    void prescriptionAndHistoryWithTheMonthFilterOn();
    void clinicalFileOfAPatientAndOfNobody();
    void certificateAndPicker_data();
    void certificateAndPicker();
    void scheduleAndVisitList();
    void lookOfTheWindow();
};

// Empty text and text of only blanks leave the buttons disabled. Any non-blank text enables them,
// even a single character or a number with blanks around it.
void FrmStartTest::buttonsNeedANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("usable");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("one character") << "7" << true;
    QTest::newRow("blanks around") << "  B-100 " << true;
}

void FrmStartTest::buttonsNeedANumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, usable);
    TestDatabase db;
    auto* q = Forms::show<frm_start>();
    QVERIFY(!q->Frame1->isEnabled());
    QVERIFY(!q->Command3->isEnabled());
    // keyClicks types one character at a time, so enabling is driven by edits the way a user makes
    // them, not by one setText.
    QTest::keyClicks(q->Text1, typed);
    QCOMPARE(q->Frame1->isEnabled(), usable);
    QCOMPARE(q->Command6->isEnabled(), usable);
    QCOMPARE(q->Command2->isEnabled(), usable);
    // Deleting what was typed makes them unusable again.
    q->Text1->clear();
    QVERIFY(!q->Frame1->isEnabled());
}

void FrmStartTest::prescriptionAndHistoryWithTheWindowClosed()
{
    TestDatabase db;
    Clinic clinic;
    // The prescription window is not loaded yet, so clicking Command3 has to load and show it.
    QVERIFY(!Forms::isLoaded<inp_khedmat>());
    // Blanks around the number are passed on as typed; the window's lookup trims them.
    quickAccess(QStringLiteral(" B-100  "))->Command3->click();
    auto* w = Forms::get<inp_khedmat>();
    QVERIFY(w->isVisible());
    // bimar receives the patient's row id, while Text7 shows the trimmed number.
    QCOMPARE(w->bimar->text(), QString::number(clinic.ali));
    QCOMPARE(w->Text7->text(), QStringLiteral("B-100"));  // the patient shown, as stored
    auto* h = Forms::get<moraje>();
    QVERIFY(h->isVisible());
    // Column 3 of rows 1 and 2 of the history grid holds the prescription ids, with march before
    // june.
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(1, 3), QString::number(clinic.march));
    QCOMPARE(h->MSHFlexGrid1->TextMatrix(2, 3), QString::number(clinic.june));
    QVERIFY(Messages::shown().isEmpty());
    QVERIFY(Forms::get<frm_start>()->isVisible());
}

void FrmStartTest::prescriptionAndHistoryWithTheMonthFilterOn()
{
    TestDatabase db;
    Clinic clinic;
    // With today fixed at 95/03/15 and Check3 ticked, only the march prescription is counted (1).
    // The click must untick the filter so both are counted (2).
    inp_khedmat::today = [] { return QStringLiteral("95/03/15"); };
    auto* w = Forms::get<inp_khedmat>();
    w->Check3->setChecked(true);
    QCOMPARE(w->rsn->recordCount(), 1);
    quickAccess(QStringLiteral("B-100"))->Command3->click();
    QVERIFY(!w->Check3->isChecked());
    QCOMPARE(w->rsn->recordCount(), 2);
    QCOMPARE(w->bimar->text(), QString::number(clinic.ali));
    QCOMPARE(Forms::get<moraje>()->MSHFlexGrid1->TextMatrix(2, 3), QString::number(clinic.june));
}

void FrmStartTest::clinicalFileOfAPatientAndOfNobody()
{
    TestDatabase db;
    Clinic clinic;
    auto* q = quickAccess(QStringLiteral("B-200"));
    q->Command4->click();
    auto* f = Forms::get<frm_files>();
    QVERIFY(f->isVisible());
    QCOMPARE(f->bimar->text(), QString::number(clinic.sara));
    QVERIFY(Messages::shown().isEmpty());
    // The file window is unloaded here so the second click shows whether it opens again for an
    // unknown number.
    Forms::unload<frm_files>();
    Forms::destroyPending();

    // A number of nobody: the prescription window starts a new patient, the file refuses.
    q->Text1->setText(QStringLiteral("NOBODY"));
    q->Command4->click();
    auto* w = Forms::get<inp_khedmat>();
    QCOMPARE(w->Text7->text(), QStringLiteral("NOBODY"));
    QCOMPARE(w->bimar->text(), QString());
    // Exactly one message is shown, and no file window is loaded.
    QCOMPARE(Messages::shown(), QStringList{kPatientFirst});
    QVERIFY(!Forms::isLoaded<frm_files>());
}

void FrmStartTest::certificateAndPicker_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("patient, blanks around") << " B-100 " << true;
    QTest::newRow("nobody") << "NOBODY" << false;
}

void FrmStartTest::certificateAndPicker()
{
    QFETCH(QString, typed);
    QFETCH(bool, found);
    TestDatabase db;
    Clinic clinic;
    quickAccess(typed)->Command6->click();
    auto* b = Forms::get<bim_takmili>();
    QVERIFY(b->isVisible());
    // Text5 keeps the number exactly as typed, blanks included. bimcode gets ali's id when the
    // number is found and stays empty otherwise.
    QCOMPARE(b->Text5->text(), typed);
    QCOMPARE(b->bimcode->text(), found ? QString::number(clinic.ali) : QString());
    // The same click also opens the picker window, moraje4rep, with no message in either case.
    QVERIFY(Forms::isLoaded<moraje4rep>());
    QVERIFY(Forms::get<moraje4rep>()->isVisible());
    QVERIFY(Messages::shown().isEmpty());
}

// The schedule, and the visit list in front of it on the patient: the number trimmed and
// written at once, so a patient is found by one lookup and nobody gets one message.
void FrmStartTest::scheduleAndVisitList()
{
    TestDatabase db;
    Clinic clinic;
    auto* q = quickAccess(QStringLiteral("  B-100 "));
    q->Command2->click();
    QVERIFY(Forms::get<Form2>()->isVisible());
    auto* v = Forms::get<nobat>();
    QVERIFY(v->isVisible());
    // The visit list shows the number trimmed, the patient's id in bimar and the family name in
    // Text2.
    QCOMPARE(v->Text7->text(), QStringLiteral("B-100"));
    QCOMPARE(v->bimar->text(), QString::number(clinic.ali));
    QCOMPARE(v->Text2->text(), QStringLiteral("احمدي"));
    QVERIFY(Messages::shown().isEmpty());

    // Another number while both are open: the same two windows, the visit list on nobody.
    q->Text1->setText(QStringLiteral("NOBODY"));
    q->Command2->click();
    // The second click reuses the open visit list instead of creating a new one.
    QCOMPARE(Forms::get<nobat>(), v);
    QCOMPARE(v->Text7->text(), QStringLiteral("NOBODY"));
    // The unknown number produces exactly one message, checked only by its opening text.
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().startsWith(QStringLiteral("مشخصات اين بيمار قبلا  ثبت نشده است")));
}

void FrmStartTest::lookOfTheWindow()
{
    TestDatabase db;
    auto* q = quickAccess(QStringLiteral("B-100"));
    // When QUICK_SHOT is set, a screenshot of the window is saved to that path; when it is empty,
    // no file is written.
    const QString png = qEnvironmentVariable("QUICK_SHOT");
    if (!png.isEmpty())
        q->grab().save(png);
    // Every control lies inside the window and has room for its text.
    for (QWidget* child : q->findChildren<QWidget*>()) {
        // Hidden and unnamed widgets are skipped; each failure reports the widget's object name.
        if (!child->isVisible() || child->objectName().isEmpty())
            continue;
        // mapTo converts the child's origin into window coordinates, so nested controls are
        // checked against the whole window.
        const QRect r(child->mapTo(q, QPoint(0, 0)), child->size());
        QVERIFY2(q->rect().contains(r), qPrintable(child->objectName()));
        // A button narrower than its size hint would cut off its text.
        if (auto* button = qobject_cast<QPushButton*>(child))
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->objectName()));
    }
}

// QTEST_MAIN provides main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(FrmStartTest)
#include "test_frm_start.moc"
