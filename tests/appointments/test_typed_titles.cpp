// Every window where a title typed (or picked) into a box becomes a stored code: the title
// written with the Arabic yeh and kaf and with the Persian ones stores the same code. The
// windows are driven as a clerk drives them (a click into the box, Ctrl+A, the title typed,
// Tab out, the window's own save) and the stored row is read back.

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "appointments/paziresh.h"
#include "common/database.h"
#include "common/error_cheking.h"
#include "common/text_services.h"
#include "entry/inp_khedmat.h"
#include "entry_compact/inp_khedmat_min.h"
#include "entry_windows.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "refdata/bimar.h"
#include "refdata/codes.h"
#include "refdata/pezeshk.h"
#include "test_database.h"
#include "test_rows.h"

using namespace entry_windows;

namespace {

// How the title reaches its box: typed key by key, or pasted by Ctrl+V (a spreadsheet cell or
// a Persian document copied, with what it brings around the title).
bool g_pasted = false;
// Whether the clerk leaves the box (Tab) before F2, or saves with F2 from the box itself.
bool g_leave = true;

void enterTitle(QWidget* box, const QString& text)
{
    if (!g_pasted) {
        retype(box, text);
        return;
    }
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : box;
    QTest::keyClick(at, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(at, Qt::Key_V, Qt::ControlModifier);
}

void retypeAndLeave(QWidget* box, const QString& text)
{
    enterTitle(box, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

template <class T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no %s", name);
    return c;
}

const char* const kColleague = "مريم كريمي";

// An entry window: a new patient, the claim filled, the title typed into its box, F2; the code
// stored for it.
QVariant throughEntryWindow(const QString& window, const QString& field, const QString& typed)
{
    {
        clinic::Connection c;
        test_rows::insert(c, QStringLiteral("hamkar"), {{QStringLiteral("h_namfam"), QString::fromUtf8(kColleague)}});
    }
    Entry e = open(window);
    e.newRecord();
    beginNewPatient(e);
    // The reception window starts with no insurer and no fund.
    if (field != QLatin1String("insurer"))
        choose(e.insurer, kMedical);
    if (field != QLatin1String("insurer") && field != QLatin1String("fund"))
        choose(e.fund, codes::fundWords().first());
    // Listed before the claim's own region, so it is the one stored first.
    if (field == QLatin1String("region")) {
        enterTitle(child<platform::XPCombo>(e.w, "XPCombo7"), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    e.fillRest();
    const QMap<QString, const char*> boxes{{QStringLiteral("insurer"), "XPCombo2"},
                                          {QStringLiteral("fund"), "XPCombo9"},
                                          {QStringLiteral("kind"), "XPCombo3"},
                                          {QStringLiteral("diagnosis"), "XPCombo6"},
                                          {QStringLiteral("specialty"), "XPCombo5"},
                                          {QStringLiteral("diagnosis code"), "XPCombo6"},
                                          {QStringLiteral("colleague"), "XPCombo11"},
                                          {QStringLiteral("performer"), "XPCombo8"}};
    if (boxes.contains(field)) {
        if (g_leave)
            retypeAndLeave(child<platform::XPCombo>(e.w, boxes.value(field)), typed);
        else
            enterTitle(child<platform::XPCombo>(e.w, boxes.value(field)), typed);
    }
    // Medical Services opens the fund box, which the reception leaves empty.
    if (field == QLatin1String("insurer") && clinic::titleKey(typed) == clinic::titleKey(kMedical)) {
        if (!e.fund->isEnabled())
            return QStringLiteral("fund box closed");
        if (e.fund->Text().isEmpty())
            choose(e.fund, codes::fundWords().first());
    }
    const QStringList shown = save(e);
    if (shown != QStringList{kSaved}) {
        qWarning() << shown;
        return QStringLiteral("not saved");
    }
    const qint64 patient = e.key->text().toLongLong();
    if (field == QLatin1String("insurer"))
        return patientField(patient, QStringLiteral("s_bm_k"));
    if (field == QLatin1String("fund"))
        return patientField(patient, QStringLiteral("box"));
    if (field == QLatin1String("kind"))
        return patientField(patient, QStringLiteral("s_daftar_k"));
    if (field == QLatin1String("diagnosis"))
        return claimField(QStringLiteral("kh_tashkhis"));
    if (field == QLatin1String("diagnosis code"))
        return claimField(QStringLiteral("kh_scode"));
    if (field == QLatin1String("region"))
        return claimField(QStringLiteral("kh_ozvcode"));
    if (field == QLatin1String("colleague"))
        return scalar(QStringLiteral("SELECT h_namfam FROM hamkar WHERE h_autocode = ?"),
                      {claimField(QStringLiteral("kh_hamkar"))});
    if (field == QLatin1String("performer"))
        return claimField(QStringLiteral("kh_anjam_code"));
    if (field == QLatin1String("specialty"))
        return scalar(QStringLiteral("SELECT d_prof_code FROM doctors WHERE d_autocode = ?"),
                      {e.physicianKey->text()});
    return {};
}

// The patients window: New, a file number, the title typed, "ثبت".
QVariant throughPatients(const QString& field, const QString& typed)
{
    auto* w = platform::Forms::show<bimar>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    w->Command1->click();
    w->Text1->setFocus(Qt::MouseFocusReason);
    typeChars(w->Text1, QStringLiteral("3001"));
    retypeAndLeave(field == QLatin1String("insurer") ? static_cast<QWidget*>(w->XPCombo2)
                   : field == QLatin1String("fund")  ? static_cast<QWidget*>(w->XPCombo9)
                   : field == QLatin1String("sex")   ? static_cast<QWidget*>(w->XPCombo1)
                                                     : static_cast<QWidget*>(w->XPCombo3),
                   typed);
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    const QString column = field == QLatin1String("insurer") ? QStringLiteral("s_bm_k")
                           : field == QLatin1String("fund")  ? QStringLiteral("box")
                           : field == QLatin1String("sex")   ? QStringLiteral("s_sex")
                                                             : QStringLiteral("s_daftar_k");
    return patientField(key, column);
}

// The physicians window: a council number nobody has, names, the group typed, "ثبت".
QVariant throughPhysicians(const QString& typed)
{
    auto* w = platform::Forms::show<pezeshk>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    w->Text9->setFocus(Qt::MouseFocusReason);
    typeChars(w->Text9, QStringLiteral("9911"));
    w->Text10->setText(QStringLiteral("F"));
    w->Text11->setText(QStringLiteral("N"));
    retypeAndLeave(w->XPCombo4, typed);
    w->Command7->click();
    return scalar(QStringLiteral("SELECT d_group FROM doctors WHERE d_autocode = ?"), {w->doci->text()});
}

}  // namespace

class TestTypedTitles : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup()
    {
        platform::Forms::unloadAll();
        platform::Forms::destroyPending();
        g_pasted = false;
        g_leave = true;
    }
    void sameCodeEitherLetters_data();
    void sameCodeEitherLetters();
    void pastedTitleStoresItsCode_data();
    void pastedTitleStoresItsCode();
    void invisibleCharactersAndHalfSpace_data();
    void invisibleCharactersAndHalfSpace();
    void titleNamingNoInsurerIsRefused_data();
    void titleNamingNoInsurerIsRefused();
    void claimUnderNoInsurerIsRefused_data();
    void claimUnderNoInsurerIsRefused();
    void titleSavedFromItsBox_data();
    void titleSavedFromItsBox();
};

void TestTypedTitles::sameCodeEitherLetters_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("arabic");
    QTest::addColumn<QString>("persian");
    QTest::addColumn<QVariant>("code");
    auto row = [](const char* window, const char* field, const char* arabic, const char* persian, const QVariant& code) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(window), QLatin1String(field))))
            << QString::fromLatin1(window) << QString::fromLatin1(field) << QString::fromUtf8(arabic)
            << QString::fromUtf8(persian) << code;
    };
    for (const char* w : {"full", "compact", "reception"}) {
        row(w, "insurer", "تامين اجتماعي", "تامین اجتماعی", 103);
        row(w, "diagnosis", "فتق ديسك كمري", "فتق دیسک کمری", 3);
        row(w, "region", "قفسه سينه", "قفسه سینه", 17);
        row(w, "fund", "روستايي", "روستایی", 4);
        row(w, "kind", "وظيفه", "وظیفه", 8);
    }
    row("full", "specialty", "طب فيزيكي و توانبخشي", "طب فیزیکی و توانبخشی", 2);
    row("full", "colleague", "مريم كريمي", "مریم کریمی", QString::fromUtf8(kColleague));
    row("full", "performer", "كارشناس", "کارشناس", 1);
    row("patients", "insurer", "خدمات درماني", "خدمات درمانی", 105);
    row("patients", "fund", "روستايي", "روستایی", 4);
    row("patients", "kind", "خاص تالاسمي", "خاص تالاسمی", 2);
    row("physicians", "group", "دندانپزشك", "دندانپزشک", 2);
}

void TestTypedTitles::sameCodeEitherLetters()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, arabic);
    QFETCH(QString, persian);
    QFETCH(QVariant, code);
    QVERIFY(arabic != persian);
    QVariant stored[2];
    const QString spellings[2] = {arabic, persian};
    for (int i = 0; i < 2; ++i) {
        TestDatabase db;
        setUpInsurers();
        if (window == QLatin1String("patients"))
            stored[i] = throughPatients(field, spellings[i]);
        else if (window == QLatin1String("physicians"))
            stored[i] = throughPhysicians(spellings[i]);
        else
            stored[i] = throughEntryWindow(window, field, spellings[i]);
        cleanup();
    }
    QCOMPARE(stored[0].toString(), code.toString());
    QCOMPARE(stored[1].toString(), code.toString());
}

// A title pasted as copied from a spreadsheet cell (CR LF after it) or a Persian document
// (direction marks, blanks of every kind around it) stores the code of the title itself.
void TestTypedTitles::pastedTitleStoresItsCode_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QVariant>("code");
    auto row = [](const char* window, const char* field, const char* name, const QString& pasted, const QVariant& code) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2, %3").arg(QLatin1String(window), QLatin1String(field),
                                                                 QLatin1String(name))))
            << QString::fromLatin1(window) << QString::fromLatin1(field) << pasted << code;
    };
    const QString crlf = QStringLiteral("\r\n");
    for (const char* w : {"full", "compact", "reception"}) {
        row(w, "fund", "CR LF", QStringLiteral("روستايي") + crlf, 4);
        row(w, "insurer", "CR LF", QStringLiteral("خدمات درماني") + crlf, 105);
        row(w, "diagnosis", "CR LF", QStringLiteral("کمردرد") + crlf, 1);
        row(w, "region", "marks", QStringLiteral("\u200Fقفسه سینه\u200F"), 17);
    }
    row("full", "insurer", "no-break and thin blanks", QStringLiteral("\u00A0تامين اجتماعي\u2009"), 103);
    row("patients", "sex", "CR LF", QStringLiteral("زن") + crlf, 0);
    row("patients", "sex", "blank and mark", QStringLiteral("زن \u200F"), 0);
    row("patients", "fund", "CR LF", QStringLiteral("کارمندي") + crlf, 1);
    row("patients", "insurer", "CR LF", QStringLiteral("تامين اجتماعي") + crlf, 103);
    row("patients", "kind", "tab", QStringLiteral("خاص تالاسمي\t"), 2);
}

void TestTypedTitles::pastedTitleStoresItsCode()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, pasted);
    QFETCH(QVariant, code);
    TestDatabase db;
    setUpInsurers();
    g_pasted = true;
    const QVariant stored =
        window == QLatin1String("patients") ? throughPatients(field, pasted) : throughEntryWindow(window, field, pasted);
    QCOMPARE(stored.toString(), code.toString());
}

// A title with the Persian keyboard's half-space (U+200C) typed after it, or pasted with a
// zero-width space after it or a byte-order mark before it, or spelt with a half-space where
// the list has a blank, is the title: it stores the title's code.
void TestTypedTitles::invisibleCharactersAndHalfSpace_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("code");
    const QString zan = QStringLiteral("زن");
    QTest::newRow("patients sex, half-space typed") << "patients" << "sex" << false << zan + QChar(0x200C) << QVariant(0);
    QTest::newRow("patients sex, zero-width space pasted") << "patients" << "sex" << true << zan + QChar(0x200B) << QVariant(0);
    QTest::newRow("patients sex, byte-order mark pasted") << "patients" << "sex" << true << QChar(0xFEFF) + zan << QVariant(0);
    QTest::newRow("patients sex, word joiner typed") << "patients" << "sex" << false << zan + QChar(0x2060) << QVariant(0);
    QTest::newRow("patients sex, man with half-space") << "patients" << "sex" << false
                                                       << QStringLiteral("مرد‌") << QVariant(1);
    QTest::newRow("patients fund, half-space inside typed")
        << "patients" << "fund" << false << QStringLiteral("خویش‌فرما") << QVariant(2);
    QTest::newRow("patients insurer, half-space after typed")
        << "patients" << "insurer" << false << QStringLiteral("تامین اجتماعی‌") << QVariant(103);
    QTest::newRow("patients kind, tatweel and half-space typed")
        << "patients" << "kind" << false << QStringLiteral("خاص‌‌تالاسمیـ") << QVariant(2);
    for (const char* w : {"full", "compact", "reception"}) {
        const QString n = QString::fromLatin1(w);
        QTest::newRow(qPrintable(n + " fund, half-space inside typed"))
            << n << "fund" << false << QStringLiteral("خویش‌فرما") << QVariant(2);
        QTest::newRow(qPrintable(n + " insurer, half-space after typed"))
            << n << "insurer" << false << QStringLiteral("خدمات درمانی‌") << QVariant(105);
        QTest::newRow(qPrintable(n + " diagnosis, byte-order mark pasted"))
            << n << "diagnosis" << true << QStringLiteral("﻿کمردرد​") << QVariant(1);
    }
}

void TestTypedTitles::invisibleCharactersAndHalfSpace()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    QFETCH(QVariant, code);
    TestDatabase db;
    setUpInsurers();
    g_pasted = pasted;
    const QVariant stored =
        window == QLatin1String("patients") ? throughPatients(field, text) : throughEntryWindow(window, field, text);
    QCOMPARE(stored.toString(), code.toString());
}

// A half-typed title names no insurer, in either yeh: the save stops with the insurer box's
// required-field line and no row changes. The title typed whole then saves.
void TestTypedTitles::titleNamingNoInsurerIsRefused_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("typed");
    for (const char* w : {"full", "compact", "reception"}) {
        const QString n = QString::fromLatin1(w);
        QTest::newRow(qPrintable(n + ", F2")) << n << false << QStringLiteral("تامین");
        QTest::newRow(qPrintable(n + ", button")) << n << true << QStringLiteral("تامين");
        QTest::newRow(qPrintable(n + ", blanks, F2")) << n << false << QStringLiteral(" بيمه ");
    }
    QTest::newRow("patients, button") << QStringLiteral("patients") << true << QStringLiteral("تامین");
    QTest::newRow("patients, Arabic yeh") << QStringLiteral("patients") << true << QStringLiteral("تامين");
}

void TestTypedTitles::titleNamingNoInsurerIsRefused()
{
    QFETCH(QString, window);
    QFETCH(bool, button);
    QFETCH(QString, typed);
    const QString line = QStringLiteral("بيمه بدرستي وارد نشده است");
    TestDatabase db;
    setUpInsurers();
    if (window == QLatin1String("patients")) {
        auto* w = platform::Forms::show<bimar>();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->Command1->click();
        w->Text1->setFocus(Qt::MouseFocusReason);
        typeChars(w->Text1, QStringLiteral("3001"));
        retypeAndLeave(w->XPCombo2, typed);
        const QString before = dumpDatabase();
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(dumpDatabase(), before);
        QVERIFY(platform::Forms::isLoaded<error_cheking>());
        const QListWidget* list = platform::Forms::get<error_cheking>()->List1;
        QVERIFY(platform::Forms::get<error_cheking>()->isVisible());
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), line);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        retypeAndLeave(w->XPCombo2, QStringLiteral("تامین اجتماعی"));
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        QCOMPARE(patientField(w->bimarLabel->text().toLongLong(), QStringLiteral("s_bm_k")).toInt(), 103);
        QVERIFY(!platform::Forms::isLoaded<error_cheking>());
        return;
    }
    Entry e = open(window);
    e.newRecord();
    beginNewPatient(e);
    e.fillRest();
    retype(e.insurer, typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(e.insurer->Text(), typed);
    const QString before = dumpDatabase();
    const QStringList shown = button ? saveWithButton(e) : save(e);
    QVERIFY2(shown.contains(line), qPrintable(shown.join(QLatin1Char('|'))));
    QVERIFY(!shown.contains(kSaved));
    QCOMPARE(dumpDatabase(), before);
    // The clerk comes back to the window from the list of what is missing.
    e.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.w));
    retype(e.insurer, QStringLiteral("تامین اجتماعی"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    e.fillRest();
    QCOMPARE(button ? saveWithButton(e) : save(e), QStringList{kSaved});
    QCOMPARE(patientField(e.key->text().toLongLong(), QStringLiteral("s_bm_k")).toInt(), 103);
}

// A claim whose patient is stored under no insurer (s_bm_k 0) shows an empty insurer box and is
// refused until an insurer is chosen; then it is stored under it.
void TestTypedTitles::claimUnderNoInsurerIsRefused_data()
{
    QTest::addColumn<QString>("window");
    for (const char* w : {"full", "compact", "reception"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

void TestTypedTitles::claimUnderNoInsurerIsRefused()
{
    QFETCH(QString, window);
    TestDatabase db;
    setUpInsurers();
    qint64 patient = 0;
    {
        clinic::Connection c;
        patient = test_rows::insert(c, QStringLiteral("sick"),
                                    {{QStringLiteral("s_bimcode"), QStringLiteral("Z0")}, {QStringLiteral("s_file"), QStringLiteral("40")},
                                     {QStringLiteral("s_family"), QStringLiteral("Zero")}, {QStringLiteral("s_name"), QStringLiteral("N")},
                                     {QStringLiteral("s_db_validate"), QStringLiteral("14050630")},
                                     {QStringLiteral("s_sex"), 0}, {QStringLiteral("s_bm_k"), 0},
                                     {QStringLiteral("s_daftar_k"), 1}, {QStringLiteral("box"), 1}});
        test_rows::insert(c, QStringLiteral("khadamat"),
                          {{QStringLiteral("bimar_code"), patient}, {QStringLiteral("pezeshk_code"), 4455},
                           {QStringLiteral("kh_date"), QStringLiteral("03/01/01")}, {QStringLiteral("kh_anjam_code"), 1},
                           {QStringLiteral("kh_anjam"), kPerformer}});
    }
    Entry e = open(window);
    if (e.showFirstClaim) {
        e.showFirstClaim();
    } else {
        e.newRecord();
        typeBookletAndFile(e, QStringLiteral("Z0"), QString());
    }
    QCOMPARE(e.key->text().toLongLong(), patient);
    QCOMPARE(e.insurer->Text(), QString());
    e.fillRest();
    const QString before = dumpDatabase();
    const QStringList shown = save(e);
    QVERIFY2(shown.contains(QStringLiteral("بيمه بدرستي وارد نشده است")), qPrintable(shown.join(QLatin1Char('|'))));
    QCOMPARE(dumpDatabase(), before);
    choose(e.insurer, kTamin);
    QCOMPARE(saveWithButton(e), QStringList{kSaved});
    QCOMPARE(patientField(patient, QStringLiteral("s_bm_k")).toInt(), 103);
}

// A title typed into its box and saved with F2 from that box, the box not left: the code the
// window keeps beside the title (the performer's code stored in the claims, the specialty's,
// the diagnosis's) is the typed title's, as a pick or leaving the box makes it, never the code of
// the title the box held before.
void TestTypedTitles::titleSavedFromItsBox_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("code");
    QTest::newRow("full performer") << "full" << "performer" << QStringLiteral("متخصص") << QVariant(2);
    QTest::newRow("full performer, Persian letters")
        << "full" << "performer" << QStringLiteral("دکترای فیزیوتراپی") << QVariant(3);
    QTest::newRow("full specialty") << "full" << "specialty" << QStringLiteral("طب فیزیکی و توانبخشی") << QVariant(2);
    for (const char* w : {"full", "compact", "reception"}) {
        const QString n = QString::fromLatin1(w);
        QTest::newRow(qPrintable(n + " diagnosis code"))
            << n << "diagnosis code" << QStringLiteral("فتق دیسک کمری") << QVariant(3);
        QTest::newRow(qPrintable(n + " diagnosis"))
            << n << "diagnosis" << QStringLiteral("فتق دیسک کمری") << QVariant(3);
    }
}

void TestTypedTitles::titleSavedFromItsBox()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, code);
    TestDatabase db;
    setUpInsurers();
    g_leave = false;
    QCOMPARE(throughEntryWindow(window, field, typed).toString(), code.toString());
}

QTEST_MAIN(TestTypedTitles)
#include "test_typed_titles.moc"
