// Every window where a title typed (or picked) into a box becomes a stored code: the title
// written with the Arabic yeh and kaf and with the Persian ones stores the same code. The
// windows are driven as a clerk drives them (a click into the box, Ctrl+A, the title typed,
// Tab out, the window's own save) and the stored row is read back.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "appointments/paziresh.h"
#include "common/database.h"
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

void retypeAndLeave(QWidget* box, const QString& text)
{
    retype(box, text);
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
        retype(child<platform::XPCombo>(e.w, "XPCombo7"), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    e.fillRest();
    const QMap<QString, const char*> boxes{{QStringLiteral("insurer"), "XPCombo2"},
                                          {QStringLiteral("fund"), "XPCombo9"},
                                          {QStringLiteral("kind"), "XPCombo3"},
                                          {QStringLiteral("diagnosis"), "XPCombo6"},
                                          {QStringLiteral("specialty"), "XPCombo5"},
                                          {QStringLiteral("colleague"), "XPCombo11"},
                                          {QStringLiteral("performer"), "XPCombo8"}};
    if (boxes.contains(field))
        retypeAndLeave(child<platform::XPCombo>(e.w, boxes.value(field)), typed);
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
                                                     : static_cast<QWidget*>(w->XPCombo3),
                   typed);
    w->Command7->click();
    const qint64 key = w->bimarLabel->text().toLongLong();
    const QString column = field == QLatin1String("insurer") ? QStringLiteral("s_bm_k")
                           : field == QLatin1String("fund")  ? QStringLiteral("box")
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
    }
    void sameCodeEitherLetters_data();
    void sameCodeEitherLetters();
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

QTEST_MAIN(TestTypedTitles)
#include "test_typed_titles.moc"
