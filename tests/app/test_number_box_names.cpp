// Every number and money box of every window, typed key by key with a text that reads as no
// number ("۱۵۰ هزار"), is one the save names to the clerk (platform::boxesWithoutNumber) by
// words of its own (its label's caption), and no longer once it holds a number. The amounts
// (prices, tariffs, payments, expenses, a statement's sums) are money boxes, the counts,
// measures and shares number boxes.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "app/window_catalog.h"
#include "appointments/Form2.h"
#include "appointments/nobat.h"
#include "appointments/paziresh.h"
#include "platform/box_number.h"
#include "platform/forms.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"
#include "platform/testmode.h"
#include "platform/value_readers.h"
#include "test_database.h"
#include "text_arrival.h"

using platform::Forms;
using platform::Messages;
using platform::ValueKind;

namespace {

// The windows walked, one data row each; paziresh, nobat and Form2 are opened by their types, the
// rest through WindowCatalog.
const char* const kWindows[] = {"bimeha",      "frm_khedmat",
                                "bimar",       "inp_khedmat",  "inp_khedmat_min",   "sabetha",
                                "rep_sending", "rep_sending_tamin", "rep_sending_nm", "hazineh",
                                "bim_takmili", "paziresh",     "nobat",             "Form2"};

// Returns nullptr when the catalogue can't open the name. Otherwise it prefers a visible
// platform::Window whose object name matches, and falls back to one that was not a top-level
// widget before the call, so a window named differently is still found.
QWidget* openWindow(const QString& name)
{
    if (name == QLatin1String("paziresh"))
        return Forms::show<paziresh>();
    if (name == QLatin1String("nobat"))
        return Forms::show<nobat>();
    if (name == QLatin1String("Form2"))
        return Forms::show<Form2>();
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    if (!WindowCatalog::open(name))
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<platform::Window*>(w) && w->objectName() == name)
            return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<platform::Window*>(w) && !before.contains(w))
            return w;
    return nullptr;
}

// Gives a combo's edit line, or the box itself if it is a line edit, and nullptr for any other
// widget, which the walk then skips.
QLineEdit* lineOf(QWidget* box)
{
    auto* combo = qobject_cast<QComboBox*>(box);
    return combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(box);
}

// Words that name an amount in a caption: such a box is money.
bool captionOfAnAmount(const QString& caption)
{
    // A caption holding any of these words is money unless it also holds "درصد"; a caption with
    // none of them is a number.
    for (const char* word : {"مبلغ", "نرخ", "فرانشيز", "سهم بيمه", "سهم دولت", "پرداختي", "دريافتي", "مابه التفاوت", "ريال"})
        if (caption.contains(QString::fromUtf8(word)))
            return !caption.contains(QStringLiteral("درصد"));
    return false;
}

}  // namespace

class TestNumberBoxNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { platform::setTestMode(true); }
    void init() { Messages::reset(); }
    void cleanup()
    {
        // Each row's windows are unloaded and their pending deletions run, so the next row opens
        // fresh ones.
        Forms::unloadAll();
        Forms::destroyPending();
    }
    void everyNumberBoxIsNamed_data();
    void everyNumberBoxIsNamed();
};

void TestNumberBoxNames::everyNumberBoxIsNamed_data()
{
    QTest::addColumn<QString>("window");
    for (const char* name : kWindows)
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestNumberBoxNames::everyNumberBoxIsNamed()
{
    QFETCH(QString, window);
    TestDatabase db;
    QWidget* w = openWindow(window);
    QVERIFY2(w, qPrintable(window));
    QStringList faults;
    int walked = 0;
    QList<QWidget*> boxes;
    // Boxes are gathered before any typing. Widgets whose parent is a combo are skipped so each
    // combo counts once, and only visible, enabled, writable numeric boxes are kept.
    for (QWidget* box : w->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(box->parentWidget()) || !platform::isNumeric(platform::valueKindOf(box)))
            continue;
        QLineEdit* line = lineOf(box);
        if (line && box->isVisibleTo(w) && box->isEnabled() && !line->isReadOnly())
            boxes << box;
    }
    for (QWidget* box : boxes) {
        QLineEdit* line = lineOf(box);
        // This is checked again because typing into one box can hide, disable or lock a later one.
        if (!box->isVisibleTo(w) || !box->isEnabled() || line->isReadOnly())
            continue;  // a window's reaction to an earlier box
        const QString name = box->objectName();
        const QString caption = platform::boxCaption(box);
        const ValueKind kind = platform::valueKindOf(box);
        if (qEnvironmentVariableIsSet("SHOW_CAPTIONS"))
            qInfo().noquote() << window << name << (kind == ValueKind::Money ? "money" : "number") << caption;
        if (caption.trimmed().isEmpty())
            faults << name + QStringLiteral(": no caption");
        // A money box needs a caption naming an amount, and a number box must not have one. For
        // example, a Money box whose caption has none of the words is reported as "name "caption":
        // money".
        if (captionOfAnAmount(caption) != (kind == ValueKind::Money))
            faults << QStringLiteral("%1 \"%2\": %3").arg(name, caption, kind == ValueKind::Money ? "money" : "number");
        const QString before = line->text();
        line->clear();
        box->setFocus(Qt::MouseFocusReason);
        // The text is typed in Persian digits, and the box is expected to show them as ASCII
        // digits, which is why the comparison below uses "150 هزار".
        text_arrival::arrive(box, text_arrival::Way::Typed, QStringLiteral("۱۵۰ هزار"));
        ++walked;
        if (line->text() != QStringLiteral("150 هزار"))
            ;  // a box too short for it (its limit) takes fewer keys
        else if (!platform::holdsNoNumber(box) || !platform::boxesWithoutNumber(w).contains(box))
            faults << QStringLiteral("%1: \"%2\" not named").arg(name, line->text());
        line->clear();
        text_arrival::arrive(box, text_arrival::Way::Typed, QStringLiteral("150"));
        // After "150" the box holds a number, so it must no longer be named.
        if (platform::boxesWithoutNumber(w).contains(box))
            faults << QStringLiteral("%1: \"150\" named").arg(name);
        // The earlier text is restored and the messages cleared, so the next box starts from the
        // window's own state.
        line->setText(before);
        Messages::reset();
    }
    QVERIFY2(walked > 0, qPrintable(window));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
}

QTEST_MAIN(TestNumberBoxNames)
#include "test_number_box_names.moc"
