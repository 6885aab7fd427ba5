// The body regions and service lists of the three prescription windows (full, compact,
// reception), driven as the desk drives them: names picked and typed into the region box,
// Enter, a region chosen by mouse and moved by keys, "-", services chosen in the dialog, F2;
// then the stored row is compared with what the window showed. Also the dates that name no
// day in every window that stores one, and a claim cut down to three regions in the compact
// window going out in the month's claim files.

#include <QtTest>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "appointments/nobat.h"
#include "appointments/paziresh.h"
#include "common/database.h"
#include "common/error_cheking.h"
#include "common/persian_date_check.h"
#include "dialogs/khedmat_select.h"
#include "entry/inp_khedmat.h"
#include "entry_compact/inp_khedmat_min.h"
#include "export/claim_export_run.h"
#include "finance/hazineh.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "test_database.h"

using platform::Forms;
using platform::Messages;

namespace {

const QString kMedical = QStringLiteral("خدمات درماني");
const QString kSuffix = QStringLiteral(" بدرستي وارد نشده است");
const QString kSaved = QStringLiteral("سند با موفقيت ثبت گرديد");

QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    clinic::Connection c;
    return c.scalar(sql, params);
}

int prescriptions() { return scalar(QStringLiteral("SELECT count(*) FROM khadamat")).toInt(); }

// The newest stored prescription.
QSqlRecord stored()
{
    clinic::Connection c;
    QSqlQuery q = c.exec(QStringLiteral("SELECT * FROM khadamat ORDER BY kh_autocode DESC LIMIT 1"));
    return q.next() ? q.record() : QSqlRecord();
}

QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Types text one character at a time (Persian included).
void typeChars(QWidget* box, const QString& text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::KeyAction::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Empties a box as the user does: all selected, then Backspace.
void eraseBox(QLineEdit* box)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
}

void typeInto(QLineEdit* box, const QString& text)
{
    eraseBox(box);
    typeChars(box, text);
}

// Picks a name from the region box's list as the mouse does, then Enter.
void pickRegion(platform::XPCombo* box, const QString& name)
{
    box->setFocus();
    const int i = box->findText(name);
    QVERIFY2(i >= 0, qPrintable(name));
    box->setCurrentIndex(i);
    emit box->activated(i);
    QTest::keyClick(box, Qt::Key_Return);
}

// Types a name into the region box, then Enter.
void typeRegion(platform::XPCombo* box, const QString& name)
{
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
    typeChars(box->lineEdit(), name);
    QTest::keyClick(box, Qt::Key_Return);
}

void clickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Tab into a list: the focus, and the focus frame on its first row without a selection (what
// the list does on Tab when it has no current row yet).
void tabInto(QListWidget* list)
{
    list->setFocus(Qt::TabFocusReason);
    if (!list->currentItem() && list->count() > 0)
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

dialogs::ServiceSelectionWindow* dialogOf(dialogs::ServiceListOwner* owner, int list)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<dialogs::ServiceSelectionWindow*>(w);
            d && d->isVisible() && d->owner() == owner && d->list() == list)
            return d;
    return nullptr;
}

// "..." of group g, a service clicked in the catalogue, "<", "تائيد و خروج".
void chooseService(entry::ServiceListHost* w, int group, const QString& service)
{
    QTest::mouseClick(w->dialogButton(group), Qt::LeftButton);
    dialogs::ServiceSelectionWindow* d = dialogOf(w, group);
    QVERIFY(d);
    const QList<QListWidgetItem*> found = d->lst->findItems(service, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(service));
    clickRow(d->lst, d->lst->row(found.first()));
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    QTest::mouseClick(d->Command2, Qt::LeftButton);
    Forms::destroyPending();
}

// --- the three windows: what is not regions or services, filled to pass the check ----------

void fillOther(inp_khedmat* w)
{
    w->Text7->setText(QStringLiteral("B100"));
    w->Text7_Validate();
    w->Text1->setText(QStringLiteral("900"));
    w->Text2->setText(QStringLiteral("Fam"));
    w->Text3->setText(QStringLiteral("Nam"));
    w->XPCombo1->setText(QStringLiteral("زن"));
    w->XPCombo2->setText(kMedical);
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Text9->setText(QStringLiteral("4455"));
    w->Text10->setText(QStringLiteral("DrF"));
    w->Text11->setText(QStringLiteral("DrN"));
    w->Text12->setText(QStringLiteral("3"));
    w->XPCombo4->setText(QStringLiteral("ماما"));
    w->Text13->setText(QStringLiteral("DM"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("1"));
    w->Text17->setText(QStringLiteral("03/05/01"));
    w->Text18->setText(QStringLiteral("03/05/02"));
    w->Text35->setText(QStringLiteral("03/05/20"));
    w->Text26->setText(QStringLiteral("10"));
    w->Text27->setText(QStringLiteral("1"));
    w->Text23->setText(QStringLiteral("1000"));
    w->MSHFlexGrid1->setTextMatrix(1, 0, QStringLiteral("1"));
    w->MSHFlexGrid1->setTextMatrix(1, 1, QStringLiteral("03/05/02"));
    w->MSHFlexGrid1->setTextMatrix(1, 2, QStringLiteral("500"));
}

void fillOther(inp_khedmat_min* w)
{
    w->Text7->setText(QStringLiteral("B100"));
    w->Text2->setText(QStringLiteral("Nam"));
    w->Text3->setText(QStringLiteral("Fam"));
    w->XPCombo2->setText(kMedical);
    w->XPCombo2_Confirm();
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
    w->XPCombo1->setText(QStringLiteral("زن"));
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Text9->setText(QStringLiteral("4455"));
    w->Text10->setText(QStringLiteral("DrF"));
    w->Text11->setText(QStringLiteral("DrN"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("1"));
    w->Text17->setText(QStringLiteral("03/05/01"));
    w->Text18->setText(QStringLiteral("03/05/02"));
    w->Text35->setText(QStringLiteral("03/05/20"));
    w->Text26->setText(QStringLiteral("10"));
}

void fillOther(paziresh* w)
{
    w->Text7->setText(QStringLiteral("B100"));
    w->Text2->setText(QStringLiteral("Nam"));
    w->Text3->setText(QStringLiteral("Fam"));
    w->XPCombo1->setText(QStringLiteral("زن"));
    w->XPCombo2->setText(kMedical);
    bool cancel = false;
    w->XPCombo2_Validate(cancel);
    w->XPCombo9->setText(QStringLiteral("روستايي"));
    w->XPCombo3->setText(QStringLiteral("خاص MS"));
    w->text8->setText(QStringLiteral("1405/06/07"));
    w->Text9->setText(QStringLiteral("4455"));
    w->Text10->setText(QStringLiteral("DrF"));
    w->Text11->setText(QStringLiteral("DrN"));
    w->Text14->setText(QStringLiteral("12"));
    w->Text15->setText(QStringLiteral("5"));
    w->Text17->setText(QStringLiteral("03/05/01"));
    w->Text18->setText(QStringLiteral("03/05/02"));
    w->Text26->setText(QStringLiteral("10"));
}

QPushButton* removeButton(inp_khedmat* w) { return w->Command23; }
QPushButton* removeButton(inp_khedmat_min* w) { return w->Command6; }
QPushButton* removeButton(paziresh* w) { return w->Command6; }

// The box whose date decides the claim month (the reception has none: its first session).
platform::MaskEdBox* lastDateBox(inp_khedmat* w) { return w->Text35; }
platform::MaskEdBox* lastDateBox(inp_khedmat_min* w) { return w->Text35; }
platform::MaskEdBox* lastDateBox(paziresh* w) { return w->Text18; }
// The line the check gives for it.
QString lastDateLine(inp_khedmat*) { return QStringLiteral("تاريخ اتمام خدمت") + kSuffix; }
QString lastDateLine(inp_khedmat_min*) { return QStringLiteral("اتمام خدمت") + kSuffix; }
QString lastDateLine(paziresh*) { return QStringLiteral("شروع خدمت") + kSuffix; }

template <class W> W* openWindow()
{
    auto* w = Forms::show<W>();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    return w;
}

// A prescription window: the desk starts in the region area, so the booklet box has been left
// (and looked up) before the patient's boxes are filled.
template <class W> W* openEntry()
{
    W* w = openWindow<W>();
    w->XPCombo7->setFocus();
    return w;
}

QStringList checkLines()
{
    if (!Forms::isLoaded<error_cheking>())
        return {};
    return texts(Forms::get<error_cheking>()->List1);
}

template <class W> void save(W* w)
{
    Messages::reset();
    QTest::mouseClick(w->Command14, Qt::LeftButton);
    w->Timer1->stop();
    if (Messages::shown().isEmpty())
        qWarning("check: %s", qPrintable(checkLines().join(QLatin1Char('|'))));
}

// A service in each of the first `groups` lists, through the dialogs.
template <class W> void chooseServices(W* w, int groups)
{
    const QString services[] = {QStringLiteral("کيسه گرم"), QStringLiteral("کيسه سرد"),
                                QStringLiteral("اولتراسوند"), QStringLiteral("کيسه گرم")};
    for (int g = 1; g <= groups; ++g)
        chooseService(w, g, services[g - 1]);
}

// The regions the window shows against the stored ones, and the count.
template <class W> void compareRegions(W* w, const QSqlRecord& r)
{
    const char* fields[] = {"kh_ozvcode", "kh_ozvcode2", "kh_ozvcode3", "kh_ozvcode4", "kh_ozvcode5"};
    for (int i = 0; i < 5; ++i) {
        const QVariant v = r.value(QLatin1String(fields[i]));
        if (i < w->List1->count()) {
            QCOMPARE(v.toString(), w->List1->item(i)->text());
            // The name shown is the name of that code.
            QCOMPARE(scalar(QStringLiteral("SELECT o_name FROM aza WHERE o_autocode = ?"), {v}).toString(),
                     w->List2->item(i)->text());
        } else {
            QVERIFY2(v.isNull(), fields[i]);
        }
    }
    QCOMPARE(r.value(QStringLiteral("kh_nahie")).toString(), w->Text25->text());
}

// --- the cases, one window at a time -------------------------------------------------------

// 1. A typed name no region has adds nothing; a typed name that one has adds that region.
template <class W> void typedRegionName()
{
    TestDatabase db;
    W* w = openEntry<W>();
    fillOther(w);
    pickRegion(w->XPCombo7, QStringLiteral("زانو"));
    typeRegion(w->XPCombo7, QStringLiteral("xyz"));
    QCOMPARE(w->Text24->text(), QString());
    typeRegion(w->XPCombo7, QStringLiteral("شانه"));
    QCOMPARE(texts(w->List2), (QStringList{QStringLiteral("زانو"), QStringLiteral("شانه")}));
    QCOMPARE(texts(w->List1), (QStringList{QStringLiteral("12"), QStringLiteral("2")}));
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    // The region box keeps no typed text as an item.
    QCOMPARE(w->XPCombo7->findText(QStringLiteral("xyz")), -1);
    chooseServices(w, 2);
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    compareRegions(w, stored());
    QCOMPARE(stored().value(QStringLiteral("kh_ozvcode2")).toInt(), 2);
}

// 2. A region chosen by mouse, moved by keys, removed with "-": the code and the name go
// together.
template <class W> void regionRemovedAfterAKeyMove()
{
    TestDatabase db;
    W* w = openEntry<W>();
    fillOther(w);
    pickRegion(w->XPCombo7, QStringLiteral("گردن"));
    pickRegion(w->XPCombo7, QStringLiteral("شانه"));
    clickRow(w->List2, 0);
    QCOMPARE(w->Text24->text(), QStringLiteral("1"));
    w->List2->setFocus();
    QTest::keyClick(w->List2, Qt::Key_Down);
    QCOMPARE(w->List2->currentRow(), 1);
    // The hidden code list follows the keys.
    QCOMPARE(w->List1->currentRow(), 1);
    QCOMPARE(w->Text24->text(), QStringLiteral("2"));
    QTest::mouseClick(removeButton(w), Qt::LeftButton);
    QCOMPARE(texts(w->List2), QStringList{QStringLiteral("گردن")});
    QCOMPARE(texts(w->List1), QStringList{QStringLiteral("1")});
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    // Nothing is selected now: "-" again removes nothing.
    QTest::mouseClick(removeButton(w), Qt::LeftButton);
    QCOMPARE(w->List2->count(), 1);
    QCOMPARE(w->Text25->text(), QStringLiteral("1"));
    chooseServices(w, 1);
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    compareRegions(w, stored());
    QCOMPARE(stored().value(QStringLiteral("kh_ozvcode")).toInt(), 1);
}

// 3. Down, Alt+Down and Left are the region box's own; Enter adds, Up goes back.
template <class W> void regionBoxKeys()
{
    TestDatabase db;
    W* w = openEntry<W>();
    fillOther(w);
    pickRegion(w->XPCombo7, QStringLiteral("گردن"));
    QCOMPARE(w->List2->count(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->XPCombo7));
    // Down browses the names (and the code follows); the focus stays.
    QTest::keyClick(w->XPCombo7, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->XPCombo7));
    QCOMPARE(w->XPCombo7->Text(), QStringLiteral("شانه"));
    QCOMPARE(w->Text24->text(), QStringLiteral("2"));
    QTest::keyClick(w->XPCombo7, Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->XPCombo7));
    QCOMPARE(w->List2->count(), 1);
    // Alt+Down opens the list.
    QTest::keyClick(w->XPCombo7, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(w->XPCombo7->view()->isVisible());
    w->XPCombo7->hidePopup();
    QTest::keyClick(w->XPCombo7, Qt::Key_Return);
    QCOMPARE(texts(w->List2), (QStringList{QStringLiteral("گردن"), QStringLiteral("شانه")}));
    QCOMPARE(texts(w->List1), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QTest::keyClick(w->XPCombo7, Qt::Key_Up);
    QVERIFY(QApplication::focusWidget() != w->XPCombo7);
}

// 4. A region count typed in Persian digits is the same count as in ASCII digits.
template <class W> void persianRegionCount()
{
    TestDatabase db;
    W* w = openEntry<W>();
    fillOther(w);
    pickRegion(w->XPCombo7, QStringLiteral("زانو"));
    chooseServices(w, 1);
    typeInto(w->Text25, QStringLiteral("۲"));
    QCOMPARE(w->Text25->text(), QStringLiteral("2"));
    QVERIFY(w->kBox(2)->isEnabled());
    save(w);
    // List 2 and K2 are wanted: nothing stored, the same as for "2".
    QCOMPARE(prescriptions(), 0);
    const QStringList persian = checkLines();
    QVERIFY(!persian.isEmpty());
    typeInto(w->Text25, QStringLiteral("2"));
    save(w);
    QCOMPARE(prescriptions(), 0);
    QCOMPARE(checkLines(), persian);
}

// 7. K totals with decimals and whole amounts can be typed.
template <class W> void typedKAndAmounts()
{
    TestDatabase db;
    W* w = openEntry<W>();
    fillOther(w);
    pickRegion(w->XPCombo7, QStringLiteral("زانو"));
    QVERIFY(w->Text34->isEnabled());
    typeInto(w->Text34, QStringLiteral("4.5"));
    QCOMPARE(w->Text34->text(), QStringLiteral("4.5"));
    typeInto(w->Text34, QStringLiteral("12.25"));
    QCOMPARE(w->Text34->text(), QStringLiteral("12.25"));
    typeInto(w->Text21, QStringLiteral("123456789"));
    QCOMPARE(w->Text21->text(), QStringLiteral("123456789"));
    typeInto(w->Text23, QStringLiteral("987654321"));
    QCOMPARE(w->Text23->text(), QStringLiteral("987654321"));
}

// 8. A date that names no day counts as not entered: nothing stored, the date's line shown.
template <class W> void impossibleDates()
{
    for (const QString& typed : {QStringLiteral("999999"), QStringLiteral("1234"), QStringLiteral("1")}) {
        TestDatabase db;
        W* w = openEntry<W>();
        fillOther(w);
        pickRegion(w->XPCombo7, QStringLiteral("زانو"));
        chooseServices(w, 1);
        platform::MaskEdBox* box = lastDateBox(w);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
        QVERIFY2(!PersianDateNamesDay(box->Text()), qPrintable(box->Text()));
        save(w);
        QCOMPARE(prescriptions(), 0);
        QVERIFY2(checkLines().contains(lastDateLine(w)), qPrintable(checkLines().join(QLatin1Char('|'))));
        Forms::unloadAll();
        Forms::destroyPending();
    }
}

// 9. The session count is read once: what prices the prescription is what is stored.
template <class W> void sessionsReadOnce()
{
    TestDatabase db;
    W* w = openEntry<W>();
    fillOther(w);
    pickRegion(w->XPCombo7, QStringLiteral("زانو"));
    chooseServices(w, 1);
    typeInto(w->Text26, QStringLiteral("12x"));
    const QString price = w->Text21->text();
    QVERIFY(!price.isEmpty());
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    const QSqlRecord r = stored();
    QCOMPARE(r.value(QStringLiteral("kh_tedad_fizio")).toInt(), 12);
    QCOMPARE(r.value(QStringLiteral("kh_full_price")).toString(), price);
    // 12 sessions of K1 at the government rate of Medical Services (420000), one region.
    QCOMPARE(r.value(QStringLiteral("kh_full_price")).toDouble(), 12 * 420000.0 * w->Text34->text().toDouble());
}

enum class Window { Full, Compact, Reception };

#define WINDOW_CASE(name)                                                                         \
    void run_##name(Window which)                                                                \
    {                                                                                             \
        switch (which) {                                                                          \
        case Window::Full:                                                                        \
            name<inp_khedmat>();                                                                  \
            break;                                                                                \
        case Window::Compact:                                                                     \
            name<inp_khedmat_min>();                                                              \
            break;                                                                                \
        case Window::Reception:                                                                   \
            name<paziresh>();                                                                     \
            break;                                                                                \
        }                                                                                         \
    }

WINDOW_CASE(typedRegionName)
WINDOW_CASE(regionRemovedAfterAKeyMove)
WINDOW_CASE(regionBoxKeys)
WINDOW_CASE(persianRegionCount)
WINDOW_CASE(typedKAndAmounts)
WINDOW_CASE(impossibleDates)
WINDOW_CASE(sessionsReadOnce)

using CaseRunner = void (*)(Window);

}  // namespace

Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(CaseRunner)

class TestRegionServiceLists : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }
    void cleanup()
    {
        Forms::unloadAll();
        Forms::destroyPending();
    }

    void faultsInEveryWindow_data();
    void faultsInEveryWindow();
    void realDays_data();
    void realDays();
    void serviceDialogWithNothingSelected();
    void compactEditDropsTheFourthList();
    void expenseAndVisitDates();
};

void TestRegionServiceLists::faultsInEveryWindow_data()
{
    QTest::addColumn<CaseRunner>("runCase");
    QTest::addColumn<Window>("window");
    const struct {
        const char* name;
        CaseRunner runner;
    } cases[] = {
        {"1 typed region name", run_typedRegionName},
        {"2 region removed after a key move", run_regionRemovedAfterAKeyMove},
        {"3 region box keys", run_regionBoxKeys},
        {"4 Persian region count", run_persianRegionCount},
        {"7 typed K and amounts", run_typedKAndAmounts},
        {"8 impossible dates", run_impossibleDates},
        {"9 sessions read once", run_sessionsReadOnce},
    };
    const struct {
        const char* name;
        Window window;
    } windows[] = {{"full", Window::Full}, {"compact", Window::Compact}, {"reception", Window::Reception}};
    for (const auto& c : cases)
        for (const auto& w : windows)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(c.name), QLatin1String(w.name))))
                << c.runner << w.window;
}

void TestRegionServiceLists::faultsInEveryWindow()
{
    QFETCH(CaseRunner, runCase);
    QFETCH(Window, window);
    runCase(window);
}

void TestRegionServiceLists::realDays_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("real");
    QTest::newRow("a day") << QStringLiteral("03/05/20") << true;
    QTest::newRow("Persian digits") << QStringLiteral("۰۳/۰۵/۲۰") << true;
    QTest::newRow("31 of month 6") << QStringLiteral("03/06/31") << true;
    QTest::newRow("31 of month 7") << QStringLiteral("03/07/31") << false;
    QTest::newRow("30 Esfand, leap 1403") << QStringLiteral("03/12/30") << true;
    QTest::newRow("30 Esfand, 1404") << QStringLiteral("04/12/30") << false;
    QTest::newRow("30 Esfand, leap 1399") << QStringLiteral("99/12/30") << true;
    QTest::newRow("all nines") << QStringLiteral("99/99/99") << false;
    QTest::newRow("month 13") << QStringLiteral("03/13/01") << false;
    QTest::newRow("day 0") << QStringLiteral("03/05/00") << false;
    QTest::newRow("part") << QStringLiteral("12/34/__") << false;
    QTest::newRow("one digit") << QStringLiteral("1_/__/__") << false;
    QTest::newRow("blank mask") << QStringLiteral("__/__/__") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestRegionServiceLists::realDays()
{
    QFETCH(QString, text);
    QFETCH(bool, real);
    QCOMPARE(PersianDateNamesDay(text), real);
    const QString century = text.startsWith(QLatin1String("99")) ? QStringLiteral("13") : QStringLiteral("14");
    QCOMPARE(PersianLongDateNamesDay(century + text), real);
}

// "<" and ">" with nothing selected move nothing, pressed with the mouse or from the keyboard,
// also after Tab has put the focus frame on a list's first row.
void TestRegionServiceLists::serviceDialogWithNothingSelected()
{
    TestDatabase db;
    auto* w = openEntry<inp_khedmat_min>();
    fillOther(w);
    pickRegion(w->XPCombo7, QStringLiteral("زانو"));
    QTest::mouseClick(w->Command7, Qt::LeftButton);
    dialogs::ServiceSelectionWindow* d = dialogOf(w, 1);
    QVERIFY(d);
    QVERIFY(QTest::qWaitForWindowActive(d));
    const int catalogue = d->lst->count();
    auto scratch = [&] {
        return w->dbs->scalar(QStringLiteral("SELECT count(*) FROM temp_list_of_khadamat")).toInt();
    };
    auto pressByKeys = [](QPushButton* b) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    };
    // Mouse, nothing selected.
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    QCOMPARE(d->sellist->count(), 0);
    QCOMPARE(d->lst->count(), catalogue);
    // Tab into the catalogue: its first row holds the focus frame, not a selection.
    tabInto(d->lst);
    QVERIFY(d->lst->currentItem());
    QVERIFY(d->lst->currentItem() == nullptr || !d->lst->currentItem()->isSelected());
    pressByKeys(d->Command1);
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    QCOMPARE(d->sellist->count(), 0);
    QCOMPARE(scratch(), 0);

    // Two services chosen, the dialog confirmed and opened again: nothing selected in them.
    for (const QString& s : {QStringLiteral("کيسه گرم"), QStringLiteral("اولتراسوند")}) {
        clickRow(d->lst, d->lst->row(d->lst->findItems(s, Qt::MatchExactly).first()));
        QTest::mouseClick(d->Command1, Qt::LeftButton);
    }
    QCOMPARE(d->sellist->count(), 2);
    // Confirmed and opened again: nothing is selected in the chosen list.
    auto reopen = [&] {
        QTest::mouseClick(d->Command2, Qt::LeftButton);
        Forms::destroyPending();
        QTest::mouseClick(w->Command7, Qt::LeftButton);
        d = dialogOf(w, 1);
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(d->sellist->count(), 2);
        QVERIFY(d->sellist->selectedItems().isEmpty());
    };
    reopen();
    QTest::mouseClick(d->Command3, Qt::LeftButton);
    QCOMPARE(d->sellist->count(), 2);
    reopen();
    pressByKeys(d->Command3);
    QCOMPARE(d->sellist->count(), 2);
    // Tab into the chosen list: its first row holds the focus frame; ">" by keys, by mouse.
    reopen();
    tabInto(d->sellist);
    QVERIFY(d->sellist->selectedItems().isEmpty());
    pressByKeys(d->Command3);
    QCOMPARE(d->sellist->count(), 2);
    reopen();
    tabInto(d->sellist);
    QTest::mouseClick(d->Command3, Qt::LeftButton);
    QCOMPARE(d->sellist->count(), 2);
    QCOMPARE(scratch(), 2);
    QCOMPARE(d->lst->count(), catalogue - 2);
    // A service selected is removed as before.
    clickRow(d->sellist, 0);
    QTest::mouseClick(d->Command3, Qt::LeftButton);
    QCOMPARE(d->sellist->count(), 1);
    QCOMPARE(scratch(), 1);
}

// 6. A four-region claim with a list 4, cut down to three regions in the compact window: the
// fourth region, K4 and list 4 go, and the month's claim files are written without a stop.
void TestRegionServiceLists::compactEditDropsTheFourthList()
{
    TestDatabase db;
    {
        clinic::Connection c;
        c.exec(QStringLiteral("DELETE FROM sabetha"));
        c.exec(QStringLiteral("INSERT INTO sabetha (markaz_name, co_code) VALUES (?, ?)"),
               {QStringLiteral("کلينيک"), QStringLiteral("0912")});
    }
    auto* w = openEntry<inp_khedmat_min>();
    fillOther(w);
    for (const QString& name : {QStringLiteral("زانو"), QStringLiteral("شانه"), QStringLiteral("کمر"),
                                QStringLiteral("گردن")})
        pickRegion(w->XPCombo7, name);
    QCOMPARE(w->Text25->text(), QStringLiteral("4"));
    chooseServices(w, 3);
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    const qint64 key = w->khdm->text().toLongLong();
    // List 4 as the full window stores it.
    {
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO list_of_khadamat4 (khautocode, kh_int_code, k_of_this) VALUES (?, '901', 4)"),
               {key});
        c.exec(QStringLiteral("UPDATE khadamat SET num_of_K4 = 4 WHERE kh_autocode = ?"), {key});
    }
    Forms::unloadAll();
    Forms::destroyPending();

    w = openEntry<inp_khedmat_min>();
    QTest::mouseClick(w->Command2, Qt::LeftButton);  // the last claim
    QCOMPARE(w->khdm->text(), QString::number(key));
    QCOMPARE(w->List2->count(), 4);
    clickRow(w->List2, 3);
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(w->Text25->text(), QStringLiteral("3"));
    // A picture to look at, when asked for.
    if (const QString shots = qEnvironmentVariable("CLINIC_SHOTS"); !shots.isEmpty())
        w->grab().save(QDir(shots).filePath(QStringLiteral("compact_three_regions.png")));
    save(w);
    QCOMPARE(Messages::shown(), QStringList{kSaved});
    const QSqlRecord r = stored();
    compareRegions(w, r);
    QCOMPARE(r.value(QStringLiteral("kh_nahie")).toInt(), 3);
    QVERIFY(r.value(QStringLiteral("kh_ozvcode4")).isNull());
    QCOMPARE(r.value(QStringLiteral("num_of_K4")).toDouble(), 0.0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM list_of_khadamat4 WHERE khautocode = ?"), {key}).toInt(), 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM list_of_khadamat3 WHERE khautocode = ?"), {key}).toInt(), 1);

    // The month's claim files.
    Messages::reset();
    QTemporaryDir out;
    claims::ClaimRunInput in;
    in.firstDay = QStringLiteral("03/05/01");
    in.lastDay = QStringLiteral("03/05/31");
    in.insurer = kMedical;
    in.folder = out.path();
    clinic::Connection c;
    // The clinic's code at the insurer, without which the export stops.
    c.exec(QStringLiteral("UPDATE bime SET phis_code = '5566' WHERE bim_code = 105"));
    claims::ClaimExportRun exportRun(c, in);
    QVERIFY2(exportRun.run(), qPrintable(Messages::shown().join(QLatin1Char('|'))));
    const QStringList files = QDir(out.path()).entryList(QDir::Files);
    QVERIFY2(files.contains(QStringLiteral("NOS4.TXT")), qPrintable(files.join(QLatin1Char(','))));
}

// The expense register and the visit list store a date left untyped, but not one that names
// no day.
void TestRegionServiceLists::expenseAndVisitDates()
{
    TestDatabase db;
    {
        auto* h = openWindow<hazineh>();
        const int before = scalar(QStringLiteral("SELECT count(*) FROM hazineh")).toInt();
        h->Text1->setFocus();
        QTest::keyClicks(h->Text1, QStringLiteral("999999"));
        h->Text3->setText(QStringLiteral("5000"));
        QTest::mouseClick(h->Command1, Qt::LeftButton);
        QCOMPARE(Messages::shown(), QStringList{QStringLiteral("تاريخ هزينه") + kSuffix});
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM hazineh")).toInt(), before);
        Messages::reset();
        h->Text1->selectAll();
        QTest::keyClick(h->Text1, Qt::Key_Delete);
        QTest::keyClicks(h->Text1, QStringLiteral("030520"));
        QTest::mouseClick(h->Command1, Qt::LeftButton);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM hazineh")).toInt(), before + 1);
        QCOMPARE(scalar(QStringLiteral("SELECT h_date FROM hazineh ORDER BY rowid DESC LIMIT 1")).toString(),
                 QStringLiteral("03/05/20"));
    }
    {
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO sick (s_file, s_family, s_name, s_bimcode, s_bm_k, box, s_daftar_k) "
                              "VALUES ('88', 'F', 'N', '1234567', 105, 1, 1)"));
    }
    auto* v = openWindow<nobat>();
    v->Text7->setText(QStringLiteral("1234567"));
    QVERIFY(!v->bimar->text().isEmpty());
    Messages::reset();
    v->Text32->setFocus();
    v->Text32->selectAll();
    QTest::keyClick(v->Text32, Qt::Key_Delete);
    QTest::keyClicks(v->Text32, QStringLiteral("1234"));
    QTest::mouseClick(v->Command1, Qt::LeftButton);
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("تاريخ") + kSuffix});
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM nobat_temp")).toInt(), 0);
    v->Text32->selectAll();
    QTest::keyClick(v->Text32, Qt::Key_Delete);
    QTest::keyClicks(v->Text32, QStringLiteral("030520"));
    Messages::reset();
    QTest::mouseClick(v->Command1, Qt::LeftButton);
    QCOMPARE(scalar(QStringLiteral("SELECT jdate FROM nobat_temp")).toString(), QStringLiteral("03/05/20"));
}

QTEST_MAIN(TestRegionServiceLists)
#include "test_region_service_lists.moc"
