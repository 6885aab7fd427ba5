#pragma once
// The three prescription windows (full, compact, reception) as a clerk works them: each opened
// and described by its boxes, filled up to a claim that passes the checks, saved with F2 from
// the box that has the focus.

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "appointments/paziresh.h"
#include "common/database.h"
#include "common/error_cheking.h"
#include "entry/inp_khedmat.h"
#include "entry_compact/inp_khedmat_min.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "test_rows.h"

namespace entry_windows {

using platform::Forms;
using platform::Messages;

const QString kMedical = QStringLiteral("خدمات درماني");
const QString kTamin = QStringLiteral("تامين اجتماعي");
const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");
const QString kDuty = QStringLiteral("وظيفه");
const QString kPerformer = QStringLiteral("کارشناس");
const QString kRialInsurer = QStringLiteral("بيمه ريالي");
const QString kUncapped = QStringLiteral("بيمه بي سقف");

inline QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

inline void typeChars(QWidget* box, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline void choose(platform::XPCombo* box, const QString& text)
{
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    box->setCurrentIndex(i);
    emit box->activated(i);
}

// A clerk retyping a box: a click into it, Ctrl+A, the text typed key by key.
inline void retype(QWidget* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
    typeChars(at, text);
}

// A click into a box and out to another one.
inline void passThrough(QWidget* box, QWidget* next)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    next->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// Medical Services at 2000 a K with a share of 50 %, Social Security at 6000 with 90 %; an
// insurer holding its share in rials only (no percentage at all), and one without a K cap.
inline void setUpInsurers()
{
    clinic::Connection c;
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = 3000, mab_dolati = 2000, bim_sahm = 50, takhfif = 0 "
                          "WHERE bim_code = 105"));
    c.exec(QStringLiteral("UPDATE bime SET mab_khosoosi = 9000, mab_dolati = 6000, bim_sahm = 90, takhfif = 0 "
                          "WHERE bim_code = 103"));
    test_rows::insert(c, QStringLiteral("bime"),
                      {{QStringLiteral("bim_code"), 201}, {QStringLiteral("bim_name"), kRialInsurer},
                       {QStringLiteral("numof_k"), 12}, {QStringLiteral("tedad_ozv"), 4},
                       {QStringLiteral("mab_khosoosi"), 9000}, {QStringLiteral("mab_dolati"), 6000},
                       {QStringLiteral("bim_sahm"), QVariant()}, {QStringLiteral("bim_sahm_rial"), 5400},
                       {QStringLiteral("takhfif"), 0}, {QStringLiteral("filname"), QStringLiteral("RIAL")}});
}

// Two patients share booklet B1; a Social Security patient of booklet kind "وظيفه" (8), fund
// "روستايي" (4).
struct People {
    qint64 first = 0, second = 0, tamin = 0;
};
inline People addPeople()
{
    clinic::Connection c;
    auto patient = [&](const QString& booklet, const QString& file, const QString& family, int insurer, int kind,
                       int fund) {
        return test_rows::insert(c, QStringLiteral("sick"),
                                 {{QStringLiteral("s_bimcode"), booklet}, {QStringLiteral("s_file"), file},
                                  {QStringLiteral("s_family"), family}, {QStringLiteral("s_name"), QStringLiteral("N")},
                                  {QStringLiteral("s_db_validate"), QStringLiteral("14050630")},
                                  {QStringLiteral("s_sex"), 0}, {QStringLiteral("s_bm_k"), insurer},
                                  {QStringLiteral("s_daftar_k"), kind}, {QStringLiteral("box"), fund}});
    };
    People p;
    p.first = patient(QStringLiteral("B1"), QStringLiteral("11"), QStringLiteral("First"), 105, 1, 1);
    p.second = patient(QStringLiteral("B1"), QStringLiteral("12"), QStringLiteral("Second"), 105, 1, 1);
    p.tamin = patient(QStringLiteral("T9"), QStringLiteral("13"), QStringLiteral("Tamin"), 103, 8, 4);
    return p;
}

// One window as the cases see it.
struct Entry {
    platform::Window* w = nullptr;
    QLabel* key = nullptr;  // the patient's
    QLabel *physicianKey = nullptr, *prescriptionKey = nullptr;
    QLineEdit *booklet = nullptr, *file = nullptr, *family = nullptr, *name = nullptr;
    QLineEdit *council = nullptr, *drFamily = nullptr, *drName = nullptr;
    QPushButton* last = nullptr;     // "آخرين سند", in the windows that browse
    QPushButton* history = nullptr;  // "سابقه "
    platform::XPCombo *insurer = nullptr, *kind = nullptr, *fund = nullptr;
    QLineEdit *price = nullptr, *franchise = nullptr;
    bool franchiseStored = true;  // the full window stores the franchise the clerk types
    QWidget* afterInsurer = nullptr;  // where a click goes after the insurer box
    std::function<void()> fillRest;   // physician, dates, diagnosis, one region of one K, a session
    std::function<void()> addRegionWithDialog;  // the region listed and its list filled in the dialog
    std::function<void()> newRecord;
    std::function<void()> showFirstClaim;  // "|<"
    std::function<QString()> share;        // the insurer's share the window keeps
};

// A booklet number and (in the windows that have it) a file number typed as a clerk does,
// each with Enter.
inline void typeBookletAndFile(const Entry& e, const QString& booklet, const QString& file)
{
    e.booklet->setFocus(Qt::MouseFocusReason);
    typeChars(e.booklet, booklet);
    QTest::keyClick(e.booklet, Qt::Key_Return);
    if (e.file) {
        e.file->setFocus(Qt::MouseFocusReason);
        typeChars(e.file, file);
        QTest::keyClick(e.file, Qt::Key_Return);
    }
}

// A new patient begun as a clerk does: booklet "555" and file "901", then the family and
// given names.
inline void beginNewPatient(const Entry& e)
{
    typeBookletAndFile(e, QStringLiteral("555"), QStringLiteral("901"));
    e.family->setText(QStringLiteral("F"));
    e.name->setText(QStringLiteral("N"));
}

inline void openScratchService(clinic::Connection& c, const QString& key)
{
    c.exec(QStringLiteral("INSERT INTO temp_list_of_khadamat (khautocode, kh_int_code, k_of_this) VALUES (?, '901', 1)"),
           {key});
}

// A prescription window shown, with the boxes and buttons the three windows name alike.
template <class W>
Entry opened(W* w)
{
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    Entry e;
    e.w = w;
    e.key = w->bimar;
    e.physicianKey = w->doci;
    e.prescriptionKey = w->khdm;
    e.booklet = w->Text7;
    e.council = w->Text9;
    e.drFamily = w->Text10;
    e.drName = w->Text11;
    e.insurer = w->XPCombo2;
    e.kind = w->XPCombo3;
    e.fund = w->XPCombo9;
    e.price = w->Text21;
    e.history = w->Command15;
    e.newRecord = [w] { w->Command1_Click(); };
    return e;
}

inline Entry fullWindow()
{
    auto* w = Forms::show<inp_khedmat>();
    Entry e = opened(w);
    e.file = w->Text1;
    e.family = w->Text2;
    e.name = w->Text3;
    e.franchise = w->Text33;
    e.franchiseStored = false;
    e.afterInsurer = w->Text40;
    e.share = [w] { return w->Text22->text(); };
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text9->setText(QStringLiteral("4455"));
        w->Text10->setText(QStringLiteral("DrF"));
        w->Text11->setText(QStringLiteral("DrN"));
        w->Text12->setText(QStringLiteral("3"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("1"));
        w->Text17->setText(QStringLiteral("02/05/01"));
        w->Text18->setText(QStringLiteral("02/05/02"));
        w->Text35->setText(QStringLiteral("02/05/20"));
        w->Text25->setText(QStringLiteral("1"));
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("زانو"));
        openScratchService(*w->dbs, w->khdm->text());
        w->ListBox1->addItem(QStringLiteral("901"));
        w->Text34->setText(QStringLiteral("1"));
        w->Text26->setText(QStringLiteral("1"));
        w->MSHFlexGrid1->setTextMatrix(1, 0, QStringLiteral("1"));
        w->MSHFlexGrid1->setTextMatrix(1, 1, QStringLiteral("02/05/02"));
        w->MSHFlexGrid1->setTextMatrix(1, 2, QStringLiteral("500"));
        w->Text23->setText(QStringLiteral("500"));
    };
    e.addRegionWithDialog = [w] {
        w->Text25->setText(QStringLiteral("1"));
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("زانو"));
        w->Command7_Click();
    };
    e.showFirstClaim = [w] { w->Command5_Click(); };
    e.last = w->Command2;
    return e;
}

inline Entry compactWindow()
{
    auto* w = Forms::show<inp_khedmat_min>();
    Entry e = opened(w);
    e.family = w->Text3;
    e.name = w->Text2;
    e.franchise = w->Text23;
    e.afterInsurer = w->Text2;
    e.share = [w] { return w->Text22->text(); };
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text9->setText(QStringLiteral("4455"));
        w->Text10->setText(QStringLiteral("DrF"));
        w->Text11->setText(QStringLiteral("DrN"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("1"));
        w->Text17->setText(QStringLiteral("03/05/01"));
        w->Text18->setText(QStringLiteral("03/05/02"));
        w->Text35->setText(QStringLiteral("03/05/20"));
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("r1"));
        w->Text25->setText(QStringLiteral("1"));
        openScratchService(*w->dbs, w->khdm->text());
        w->ListBox1->addItem(QStringLiteral("901"));
        w->Text34->setText(QStringLiteral("1"));
        w->Text26->setText(QStringLiteral("1"));
    };
    e.addRegionWithDialog = [w] {
        w->List1->addItem(QStringLiteral("12"));
        w->List2->addItem(QStringLiteral("r1"));
        w->Text25->setText(QStringLiteral("1"));
        w->Command7_Click();
    };
    e.showFirstClaim = [w] { w->Command5_Click(); };
    e.last = w->Command2;
    return e;
}

inline Entry receptionWindow()
{
    auto* w = Forms::show<paziresh>();
    Entry e = opened(w);
    e.family = w->Text3;
    e.name = w->Text2;
    e.franchise = w->Text23;
    e.afterInsurer = w->Text2;
    e.share = [w] {
        return scalar(QStringLiteral("SELECT kh_bim_price FROM khadamat ORDER BY kh_autocode DESC LIMIT 1")).toString();
    };
    e.fillRest = [w] {
        w->text8->setText(QStringLiteral("1405/06/07"));
        w->Text9->setText(QStringLiteral("4455"));
        w->Text10->setText(QStringLiteral("DrF"));
        w->Text11->setText(QStringLiteral("DrN"));
        w->Text14->setText(QStringLiteral("12"));
        w->Text15->setText(QStringLiteral("5"));
        w->Text17->setText(QStringLiteral("05/02/01"));
        w->Text18->setText(QStringLiteral("05/02/02"));
        w->Text26->setText(QStringLiteral("1"));
        choose(w->XPCombo7, QStringLiteral("زانو"));
        w->List1->addItem(w->Text24->text());
        w->List2->addItem(w->XPCombo7->Text());
        w->Text25->setText(QStringLiteral("1"));
        openScratchService(*w->dbs, w->khdm->text());
        w->ListBox1->addItem(QStringLiteral("901"));
        w->Text34->setText(QStringLiteral("1"));
    };
    e.addRegionWithDialog = [w] {
        choose(w->XPCombo7, QStringLiteral("زانو"));
        w->List1->addItem(w->Text24->text());
        w->List2->addItem(w->XPCombo7->Text());
        w->Text25->setText(QStringLiteral("1"));
        w->Command7_Click();
    };
    return e;
}

inline Entry open(const QString& window)
{
    if (window == QLatin1String("full"))
        return fullWindow();
    if (window == QLatin1String("compact"))
        return compactWindow();
    return receptionWindow();
}

// The messages shown meanwhile and the lines of the validation-error window, when it shows.
inline QStringList answer(const Entry& e)
{
    for (QTimer* t : e.w->findChildren<QTimer*>())
        t->stop();
    QStringList shown = Messages::shown();
    // A check that failed lists itself in the validation-error window.
    if (Forms::isLoaded<error_cheking>() && Forms::get<error_cheking>()->isVisible()) {
        const QListWidget* list = Forms::get<error_cheking>()->List1;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
    }
    if (qEnvironmentVariableIsSet("SHOW_MESSAGES"))
        qWarning() << shown;
    return shown;
}

// F2 from the box that has the focus; the window's answer is read back.
inline QStringList save(const Entry& e)
{
    Messages::reset();
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : e.w;
    QTest::keyClick(at, Qt::Key_F2);
    return answer(e);
}

// A click on " (F2) ذخيره"; the window's answer is read back.
inline QStringList saveWithButton(const Entry& e)
{
    Messages::reset();
    auto* button = e.w->findChild<QPushButton*>(QStringLiteral("Command14"));
    if (!button)
        qFatal("no save button");
    QTest::mouseClick(button, Qt::LeftButton);
    return answer(e);
}

inline QVariant claimField(const QString& field)
{
    return scalar(QStringLiteral("SELECT %1 FROM khadamat ORDER BY kh_autocode DESC LIMIT 1").arg(field));
}

inline QVariant patientField(qint64 key, const QString& field)
{
    return scalar(QStringLiteral("SELECT %1 FROM sick WHERE s_autocode = ?").arg(field), {key});
}

}  // namespace entry_windows
