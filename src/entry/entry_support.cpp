/*
 * Helpers that the entry windows share. They read the largest file number and find a physician by
 * council number. They keep date boxes under their masks and write boxes only when their text
 * differs. They build a field reader that finds boxes by object name on each read. They move rows
 * between the four scratch lists and the four stored lists, step the browse buttons, run saves and
 * deletes in one transaction, and paint the saved notice. The scratch and stored lists pair by
 * position: entry n of scratchTables() goes with entry n of storedLists(), and the functions
 * taking a list number count from 1.
 */
#include "entry_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <Qt>

#include "common/schema.h"
#include "common/text_services.h"
#include "platform/box_number.h"
#include "platform/xpcombo.h"
#include "prescription_store.h"

#include "platform/maskedbox.h"
#include "platform/messages.h"

namespace entry {

// No value for an empty sick table. Otherwise the largest file number, read through
// clinic::fileNumberSql(), decides the result.
std::optional<double> largestFileNumber(clinic::Connection& c)
{
    if (!c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sick)")).toBool())
        return std::nullopt;
    // max() over the indexed expression reads one end of the index. Rows without a number
    // read 0 there already; Null rows are left out of it and count 0 apart.
    const QString number = clinic::fileNumberSql();
    const QVariant largest = c.scalar(QStringLiteral("SELECT max(%1) FROM sick").arg(number));
    // A non-negative maximum stands as it is: numbers 4 and 12 give 12.
    if (!largest.isNull() && largest.toDouble() >= 0)
        return largest.toDouble();
    // Only reached for a Null or negative maximum. A Null maximum gives 0. A negative one yields
    // to 0 when some row's number is Null, because that row counts 0: a maximum of -2 plus a Null
    // row gives 0, and without the Null row -2 stands.
    const bool nullRow =
        c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM sick WHERE %1 IS NULL)").arg(number)).toBool();
    if (largest.isNull())
        return 0.0;
    return nullRow ? 0.0 : largest.toDouble();
}

bool findPhysicianByNumber(clinic::Recordset& doctors, const QVariant& council)
{
    // A Null council number finds nothing and leaves the set where it was.
    if (council.isNull())
        return false;
    return doctors.findFirst(clinic::Criteria::raw(clinic::councilNumberSql() + QStringLiteral(" = ?"),
                                                   {LeadingNumber(council.toString())}));
}

QString dateMask() { return QStringLiteral("##/##/##"); }
QString validityMask() { return QStringLiteral("####/##/##"); }

// The mask is removed while the text is emptied and then set again, so the box ends empty under
// `mask`.
void clearDate(platform::MaskEdBox* box, const QString& mask)
{
    box->setMask(QString());
    box->setText(QString());
    box->setMask(mask);
}

// Unmasked text drops the mask and is written as shown. Masked text first moves a box under
// another mask to `mask` by clearing it, and empty masked text leaves the box cleared.
void showDate(platform::MaskEdBox* box, const prescription::DateShown& shown, const QString& mask)
{
    if (!shown.masked) {
        box->setMask(QString());
        box->setText(shown.text);
        return;
    }
    if (box->Mask() != mask)
        clearDate(box, mask);
    if (shown.text.isEmpty())
        clearDate(box, mask);
    else
        box->setText(shown.text);
}

void setBoxText(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

void setComboText(platform::XPCombo* combo, const QString& text)
{
    if (combo->Text() != text)
        combo->setText(text);
}

// Each accessor finds the child by name at the moment it is called. A missing box throws DbError
// naming it, so the error surfaces through the caller's failure handling. `text` tries the masked
// box, then the combo, then the line edit.
prescription::FieldReader widgetReader(QWidget* window, std::function<bool(const QString& title)> namesInsurer)
{
    prescription::FieldReader read;
    read.namesInsurer = std::move(namesInsurer);
    read.text = [window](const QString& name) -> QString {
        QWidget* w = window->findChild<QWidget*>(name);
        if (auto* masked = qobject_cast<platform::MaskEdBox*>(w))
            return masked->Text();
        if (auto* combo = qobject_cast<platform::XPCombo*>(w))
            return combo->Text();
        if (auto* box = qobject_cast<QLineEdit*>(w))
            return box->text();
        throw clinic::DbError(QStringLiteral("no box %1").arg(name));
    };
    read.number = [window](const QString& name) {
        auto* box = window->findChild<QLineEdit*>(name);
        if (!box)
            throw clinic::DbError(QStringLiteral("no box %1").arg(name));
        return platform::numberInBox(box);
    };
    read.items = [window](const QString& name) {
        auto* list = window->findChild<QListWidget*>(name);
        if (!list)
            throw clinic::DbError(QStringLiteral("no list %1").arg(name));
        return list->count();
    };
    read.caption = [window](const QString& name) {
        auto* label = window->findChild<QLabel*>(name);
        if (!label)
            throw clinic::DbError(QStringLiteral("no label %1").arg(name));
        return label->text();
    };
    return read;
}

// For the first `lists` pairs, each scratch table is emptied and refilled with the stored rows
// whose khautocode is `prescription`. `lists` must not exceed the four tables.
void copyStoredLists(clinic::Connection& c, qint64 prescription, int lists)
{
    const QStringList scratch = scratchTables();
    const QStringList stored = storedLists();
    for (int n = 0; n < lists; ++n) {
        clinic::deleteWhere(c, scratch[n]);
        clinic::insertSelect(c, scratch[n], stored[n],
                             clinic::Criteria::equals(QStringLiteral("khautocode"), prescription));
    }
}

// `target` and `source` count from 1. A `source` of 0 or less leaves the target list empty;
// emptying and copying commit together.
void copyScratchList(clinic::Connection& c, int target, int source)
{
    const QStringList scratch = scratchTables();
    clinic::Transaction t(c);
    clinic::deleteWhere(c, scratch[target - 1]);
    if (source > 0)
        clinic::insertSelect(c, scratch[target - 1], scratch[source - 1]);
    t.commit();
}

void fillCombo(platform::XPCombo* combo, clinic::Recordset& rs, const QString& field)
{
    // Items are appended to what the combo already holds, and the set is left at eof.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        combo->AddItem(rs.text(field));
}

// F1 runs New, F2 Save and F5 Delete. True tells the caller the key was taken.
bool functionKey(int qtKey, const std::function<void()>& newRecord, const std::function<void()>& save,
                 const std::function<void()>& remove)
{
    switch (qtKey) {
    case Qt::Key_F1:
        newRecord();
        return true;
    case Qt::Key_F2:
        save();
        return true;
    case Qt::Key_F5:
        remove();
        return true;
    default:
        return false;
    }
}

void emptyScratchLists(clinic::Connection& c)
{
    for (const QString& table : scratchTables())
        clinic::deleteWhere(c, table);
}

// Each of the four pointers receives a fresh recordset over the scratch table of the same
// position, replacing what it held.
void openScratchLists(clinic::Connection& c, const std::array<std::unique_ptr<clinic::Recordset>*, 4>& lists)
{
    const QStringList tables = scratchTables();
    for (int n = 0; n < 4; ++n)
        *lists[n] = std::make_unique<clinic::Recordset>(c, tables[n]);
}

void browseStep(clinic::Recordset& rs, prescription::Step how, const QString& keyOnShow,
                const std::array<QPushButton*, 4>& buttons, const std::function<void()>& show)
{
    prescription::ButtonChanges changes;
    // A step that reports no move changes neither the buttons nor the display.
    if (!prescription::step(rs, how, keyOnShow, &changes))
        return;
    // Buttons are in the order first, previous, next, last. A button whose change has no value
    // keeps its state.
    auto apply = [](QPushButton* b, const std::optional<bool>& on) {
        if (on)
            b->setEnabled(*on);
    };
    // Last shows the row first, then sets the buttons; the others set them first.
    if (how == prescription::Step::Last)
        show();
    apply(buttons[0], changes.first);
    apply(buttons[1], changes.previous);
    apply(buttons[2], changes.next);
    apply(buttons[3], changes.last);
    if (how != prescription::Step::Last)
        show();
}

// True means the save stops. A check that throws is reported with the save-failed message and
// stops the save as well.
bool saveStops(const std::function<bool()>& check, const char* procedure)
{
    try {
        return check();
    } catch (const std::exception& e) {
        clinic::reportFailure(e, procedure, prescription::saveFailedMessage());
        return true;
    }
}

bool saveInOneTransaction(clinic::Connection& c, std::initializer_list<QLabel*> keys,
                          std::initializer_list<clinic::Recordset*> reread, const std::function<void()>& writes,
                          const char* procedure)
{
    // The key labels' texts are kept so that a key written during `writes` (a physician's new key,
    // say) is taken back if the transaction fails.
    QStringList before;
    for (QLabel* k : keys)
        before << k->text();
    try {
        clinic::Transaction t(c);
        writes();
        t.commit();
        return true;
    } catch (const std::exception& e) {
        // Labels get back their texts in the order they were passed. Null recordsets in `reread`
        // are skipped.
        int i = 0;
        for (QLabel* k : keys)
            k->setText(before[i++]);
        // The recordsets that may hold a half-made row are read again.
        silent([&] {
            for (clinic::Recordset* rs : reread)
                if (rs)
                    rs->requery();
        });
        // The window's own text says little to a clerk when another program holds the file or
        // the disk is full, so the Persian cause stands under it; the engine's words are logged.
        clinic::reportFailure(e, procedure, prescription::saveFailedMessage());
        return false;
    }
}

void deletePrescription(clinic::Connection& c, const QString& keyText, bool stored)
{
    // The khadamat row and the stored lists go only for a stored prescription. The scratch rows of
    // the key go in either case.
    const QVariant key = prescription::keyValue(keyText);
    const clinic::Criteria ofKey = clinic::Criteria::equals(QStringLiteral("khautocode"), key);
    clinic::Transaction t(c);
    if (stored) {
        clinic::deleteWhere(c, QStringLiteral("khadamat"), clinic::Criteria::equals(QStringLiteral("kh_autocode"), key));
        for (const QString& list : storedLists())
            clinic::deleteWhere(c, list, ofKey);
    }
    for (const QString& list : scratchTables())
        clinic::deleteWhere(c, list, ofKey);
    t.commit();
}

QString otherDiagnosesTitle() { return QStringLiteral("ساير بيماريها"); }

QStringList scratchTables()
{
    return {QStringLiteral("temp_list_of_khadamat"), QStringLiteral("temp_list_of_khadamat2"),
            QStringLiteral("temp_list_of_khadamat3"), QStringLiteral("temp_list_of_khadamat4")};
}

QStringList storedLists()
{
    return {QStringLiteral("list_of_khadamat"), QStringLiteral("list_of_khadamat2"),
            QStringLiteral("list_of_khadamat3"), QStringLiteral("list_of_khadamat4")};
}

// `n` counts from 1. The stored rows of `key` are replaced by the scratch list's rows, carrying
// `key` and kept in rowid order. With `fromScratch` false the stored list of `key` is only
// emptied.
void replaceStoredList(clinic::Connection& c, int n, const QVariant& key, bool fromScratch)
{
    const QString stored = storedLists().at(n - 1);
    clinic::deleteWhere(c, stored, clinic::Criteria::equals(QStringLiteral("khautocode"), key));
    if (fromScratch)
        c.exec(QStringLiteral("INSERT INTO %1 (khautocode, kh_int_code, k_of_this) "
                              "SELECT ?, kh_int_code, k_of_this FROM %2 ORDER BY rowid")
                   .arg(stored, scratchTables().at(n - 1)),
               {key});
}

void paintNotice(QLabel* label, qint64 colourValue)
{
    // Above 0xFFFFFF the blue part overflows; the text is then held at white.
    const bool over = colourValue > 0xFFFFFF;
    // The low byte is red, the next green and the third blue. Start 16761024 (0xFFC0C0) paints
    // rgb(192, 192, 255). Four steps of 4000 reach 16777024, still in range; the fifth, 16781024,
    // exceeds 0xFFFFFF and paints white.
    const int red = over ? 255 : static_cast<int>(colourValue & 0xFF);
    const int green = over ? 255 : static_cast<int>((colourValue >> 8) & 0xFF);
    const int blue = over ? 255 : static_cast<int>((colourValue >> 16) & 0xFF);
    label->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3); background-color: rgb(0, 0, 128); "
                                        "font-weight: bold; padding: 2px 8px;")
                             .arg(red)
                             .arg(green)
                             .arg(blue));
}

void report(const QString& message) { platform::Messages::ok(message); }

}  // namespace entry
