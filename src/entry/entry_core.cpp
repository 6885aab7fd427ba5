/*
 * Shared entry-window logic, kept apart from any one window's widgets. PatientCore finds patients
 * by booklet or file number, shows them, or turns the boxes into a new patient, guarding against
 * its own writes running lookups again. PhysicianCore shows and stores a physician by council
 * number. InsurerRule enables and resets the fund and booklet-kind combos when the insurer title
 * changes. SavedNotice fades a saved label on a timer. connectFieldKeys and FieldEvents route keys
 * and focus changes of named boxes to handlers, and deleteAsked wraps a confirmed prescription
 * delete. Windows call setup first, then the lookups from their box events, and
 * remember/noteStored after a save.
 */
#include "entry_core.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "common/database.h"
#include "common/text_services.h"
#include "entry_support.h"
#include "field_keys.h"
#include "platform/maskedbox.h"
#include "platform/messages.h"
#include "platform/xpcombo.h"
#include "prescription_rules.h"
#include "prescription_store.h"
#include "refdata/codes.h"
#include "refdata/registry_rules.h"

using clinic::Criteria;

namespace entry {

namespace {

// A null field shows as empty text, never as the text of a null variant.
QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

prescription::DateShown shown(const registry::DateShown& d) { return {d.text, d.masked}; }

// Windows leave out boxes they lack as null pointers. These helpers skip them, so one show routine
// serves every layout.
void setBox(QLineEdit* box, const QString& text)
{
    if (box)
        setBoxText(box, text);
}

void setCombo(platform::XPCombo* combo, const QString& text)
{
    if (combo)
        setComboText(combo, text);
}

// A key label's value: empty text counts as 0.
qint64 keyOf(const QLabel* label) { return label ? prescription::keyValue(label->text()).toLongLong() : 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Patient

PatientFields rowFields(const clinic::Recordset& rs)
{
    // The returned function reads whatever row the recordset is on when it is called, so the row
    // must not move before the show finishes.
    return [&rs](const QString& f) { return rs.value(f); };
}

QString insurerTitle(clinic::Recordset* bime, const QVariant& code)
{
    // A null code, an empty table or an unmatched code all give an empty title, which empties the
    // insurer box.
    if (!bime || code.isNull() || bime->isEmpty())
        return QString();
    if (!bime->findFirst(Criteria::number(QStringLiteral("bim_code"), code.toString())))
        return QString();
    return bime->text(QStringLiteral("bim_name"));
}

PatientFinder recordsetFinder(clinic::Recordset& sk)
{
    return [&sk](const QString& field, const QString& typed) -> std::optional<PatientFields> {
        // The recordset is requeried before each search, so patients saved by other windows can be
        // found.
        sk.requery();
        if (!sk.findFirst(Criteria::text(field, typed)))
            return std::nullopt;
        return rowFields(sk);
    };
}

void PatientCore::setup(const PatientBoxes& boxes, PatientRules rules, int* tst)
{
    m_b = boxes;
    m_rules = std::move(rules);
    // tst is the window's own int, shared through this pointer. It records what started the last
    // new patient: 1 for a booklet lookup, 2 for a file lookup.
    m_tst = tst;
}

bool PatientCore::patientOnShow() const { return keyOf(m_b.key) != 0; }

bool PatientCore::sameNumber(const QString& typed, const QString& shown) const
{
    // Numbers are compared by title key, ignoring case, so a retyped number equal to the shown one
    // counts as unchanged.
    return clinic::titleKey(typed).compare(clinic::titleKey(shown), Qt::CaseInsensitive) == 0;
}

void PatientCore::remember()
{
    // A snapshot of the shown key and numbers, against which lookUp tells a real edit from an
    // unchanged box.
    m_key = m_b.key ? m_b.key->text() : QString();
    m_booklet = m_b.booklet ? m_b.booklet->text() : QString();
    m_file = m_b.file ? m_b.file->text() : QString();
}

void PatientCore::lookUp(Number by, const PatientFinder& find, bool blankIsNew)
{
    // The writes of a show set off the lookups of the boxes they write: the patient is the one
    // being shown.
    if (m_showing)
        return;
    QLineEdit* box = by == Number::Booklet ? m_b.booklet : m_b.file;
    if (!box)
        return;
    const QString typed = box->text();
    const bool blank = typed.trimmed().isEmpty();
    // A blank file number never searches and never starts a new patient.
    if (by == Number::File && blank)
        return;
    const bool onShow = patientOnShow();
    // The same patient is still shown and the number matches what was shown, so nothing is done,
    // e.g. when focus leaves the booklet box without a change.
    if (onShow && m_b.key->text() == m_key && sameNumber(typed, by == Number::Booklet ? m_booklet : m_file))
        return;
    std::optional<PatientFields> row;
    // With blankIsNew, a blank booklet goes straight to a new patient without a search.
    if (!(blankIsNew && blank))
        row = find(by == Number::Booklet ? QStringLiteral("s_bimcode") : QStringLiteral("s_file"), typed);
    if (row) {
        show(*row);
        return;
    }
    // Recorded before newPatient reads it: 1 clears the file box, 2 clears the booklet box.
    if (m_tst)
        *m_tst = by == Number::Booklet ? 1 : 2;
    // A new patient is already being typed, so the boxes are kept. Only a file number that
    // showGone merely displayed is dropped.
    if (!onShow && m_newOnShow) {
        // What the clerk typed stays; a number only shown is no number of his.
        forgetShownNumber();
        return;
    }
    newPatient();
}

void PatientCore::show(const PatientFields& field)
{
    // Saved and restored rather than set false, so a show nested inside another guarded step does
    // not lift the outer guard.
    const bool outer = m_showing;
    m_showing = true;
    auto text = [&](const char* f) { return textOf(field(QLatin1String(f))); };
    if (m_b.key)
        m_b.key->setText(text("s_autocode"));
    setBox(m_b.file, text("s_file"));
    setBox(m_b.booklet, text("s_bimcode"));
    setBox(m_b.family, text("s_family"));
    setBox(m_b.name, text("s_name"));
    setBox(m_b.melli, text("s_melli"));
    if (m_b.birth)
        showDate(m_b.birth, shown(registry::birthDateForDisplay(field(QStringLiteral("s_bdate")))), dateMask());
    if (m_b.validity) {
        // Written only when it would show otherwise: the masked box is dear to write.
        const QVariant stored = field(QStringLiteral("s_db_validate"));
        // The cache holds the stored value and the box's text and mask as last written. A match
        // with all of them skips the write.
        const bool asLeft = m_validity.valid && m_validity.stored == textOf(stored)
                            && m_validity.text == m_b.validity->Text() && m_validity.mask == m_b.validity->Mask();
        if (!asLeft) {
            showDate(m_b.validity, shown(registry::validityForDisplay(stored)), validityMask());
            m_validity = {textOf(stored), m_b.validity->Text(), m_b.validity->Mask(), true};
        }
    }
    setCombo(m_b.sex, codes::sexDisplay(field(QStringLiteral("s_sex"))));
    if (m_b.insurer) {
        // The window's rule turns the insurer code into a title. With no rule, the title is empty.
        const QString title = m_rules.insurerTitle ? m_rules.insurerTitle(field(QStringLiteral("s_bm_k"))) : QString();
        if (m_rules.writeInsurer)
            m_rules.writeInsurer(title);
        else
            setComboText(m_b.insurer, title);
    }
    setBox(m_b.address, text("s_address"));
    setBox(m_b.phone, text("tel"));
    setBox(m_b.weight, prescription::valueText(field(QStringLiteral("vazn"))));
    setBox(m_b.mobile, text("mob"));
    setBox(m_b.height, prescription::valueText(field(QStringLiteral("ghad"))));
    // After the insurer, whose rule may have set them: they show the stored codes.
    setCombo(m_b.kind, codes::bookletKindDisplay(field(QStringLiteral("s_daftar_k"))));
    setCombo(m_b.fund, codes::fundDisplay(field(QStringLiteral("box"))));
    // A shown patient is neither new nor a shown-only file number, and remember makes the boxes
    // match the snapshot.
    m_newOnShow = false;
    m_fileShownOnly = false;
    remember();
    m_showing = outer;
}

void PatientCore::showGone(const QString& fileShown)
{
    // The file box keeps the number of a patient who is gone, while the rest turns new. tst 2
    // makes newPatient clear the booklet instead of the file.
    setBox(m_b.file, fileShown);
    if (m_tst)
        *m_tst = 2;
    newPatient();
    // Set after newPatient, which clears this flag, so a later failed lookup can take the
    // displayed file number away.
    m_fileShownOnly = m_b.file != nullptr;
}

void PatientCore::forgetShownNumber()
{
    // The box is cleared only while it still holds the displayed number and no patient is shown,
    // so anything the clerk typed over it stays.
    if (m_fileShownOnly && m_b.file && m_b.file->text() == m_file && !patientOnShow())
        setBox(m_b.file, QString());
    m_fileShownOnly = false;
}

void PatientCore::newPatient()
{
    m_fileShownOnly = false;
    const bool outer = m_showing;
    // The guard stops the boxes written below from starting lookups of their own.
    m_showing = true;
    if (m_b.key)
        m_b.key->setText(QString());
    const int why = m_tst ? *m_tst : 0;
    // With full defaults, only the number that did not lead here is cleared: a failed booklet
    // lookup clears the file, a failed file lookup clears the booklet. Without tst, both stay.
    if (m_rules.fullDefaults) {
        if (why == 1)
            setBox(m_b.file, QString());
        if (why == 2)
            setBox(m_b.booklet, QString());
    } else {
        // The save gives the new patient the next free file number, never an earlier one's.
        setBox(m_b.file, QString());
    }
    for (QLineEdit* b : {m_b.family, m_b.name, m_b.melli, m_b.weight, m_b.address, m_b.mobile, m_b.phone, m_b.height})
        setBox(b, QString());
    for (QLineEdit* b : m_b.alsoCleared)
        setBox(b, QString());
    if (m_b.birth)
        clearDate(m_b.birth, dateMask());
    if (m_b.validity) {
        // An already blank validity box is not rewritten, because writing the masked box is slow.
        if (m_b.validity->Mask() != validityMask() || m_b.validity->Text() != QStringLiteral("____/__/__"))
            clearDate(m_b.validity, validityMask());
        m_validity.valid = false;
    }
    // Fund, sex and insurer defaults are set only with full defaults. The booklet kind is reset in
    // every layout.
    if (m_rules.fullDefaults) {
        setCombo(m_b.fund, codes::fundWords().first());
        setCombo(m_b.sex, codes::maleWord());
        setCombo(m_b.insurer, codes::medicalServicesTitle());
    }
    setCombo(m_b.kind, codes::bookletKindWords().first());
    m_newOnShow = true;
    remember();
    m_showing = outer;
}

void PatientCore::reset()
{
    // Unlike noteStored, this also drops the validity cache, so the next show rewrites the
    // validity box.
    m_newOnShow = false;
    m_fileShownOnly = false;
    m_validity.valid = false;
    remember();
}

void PatientCore::noteStored()
{
    m_newOnShow = false;
    m_fileShownOnly = false;
    remember();
}

// ---------------------------------------------------------------------------------------------
// Physician

void PhysicianCore::lookUp(clinic::Recordset& dr)
{
    const QString typed = m_b.council->text();
    // A blank council number empties the physician, setting the key to "0", without reading the
    // table.
    if (typed.trimmed().isEmpty()) {
        empty();
        return;
    }
    // Read afresh, so a physician another window stored meanwhile is found.
    dr.requery();
    if (dr.findFirst(Criteria::text(QStringLiteral("d_nezam_code"), typed)))
        show(dr);
    else
        empty();
}

void PhysicianCore::show(const clinic::Recordset& dr)
{
    // With no current row, the boxes keep what they show.
    if (!dr.hasCurrent())
        return;
    m_b.key->setText(dr.text(QStringLiteral("d_autocode")));
    setBox(m_b.family, dr.text(QStringLiteral("d_family")));
    setBox(m_b.name, dr.text(QStringLiteral("d_name")));
    setCombo(m_b.group, codes::physicianGroupDisplay(dr.value(QStringLiteral("d_group"))));
    if (m_b.specialty) {
        const QVariant specialty = dr.value(QStringLiteral("d_prof_code"));
        // A non-blank specialty code runs the window's change step, which fills the title. A blank
        // one clears both the code and the title.
        if (!specialty.isNull() && !specialty.toString().trimmed().isEmpty()) {
            setBoxText(m_b.specialty, prescription::valueText(specialty));
            if (m_b.specialtyChanged)
                m_b.specialtyChanged();
        } else {
            setBoxText(m_b.specialty, QString());
            setCombo(m_b.specialtyTitle, QString());
        }
    }
    setBox(m_b.melli, dr.text(QStringLiteral("d_melli")));
}

void PhysicianCore::empty()
{
    // The key is "0", not empty, so store sees no physician and adds a new row.
    m_b.key->setText(QStringLiteral("0"));
    for (QLineEdit* box : {m_b.family, m_b.name, m_b.specialty, m_b.melli})
        setBox(box, QString());
    setCombo(m_b.specialtyTitle, QString());
    setCombo(m_b.group, codes::physicianGroupWords().first());
}

void PhysicianCore::store(clinic::Recordset& dr)
{
    using prescription::typed;
    const QVariant key = prescription::keyValue(m_b.key->text());
    // Key 0, or a key that is no longer in the table, gives a new row.
    const bool found = key.toLongLong() != 0 && dr.findFirst(Criteria::equals(QStringLiteral("d_autocode"), key));
    if (found)
        dr.edit();
    else
        dr.addNew();
    dr.setValue(QStringLiteral("d_nezam_code"), typed(m_b.council->text()));
    dr.setValue(QStringLiteral("d_family"), typed(m_b.family->text()));
    dr.setValue(QStringLiteral("d_name"), typed(m_b.name->text()));
    // A window without a group box keeps an existing row's group. A new row gets 1, and the
    // specialty and national-code branches below follow the same rule.
    if (m_b.group)
        dr.setValue(QStringLiteral("d_group"), codes::physicianGroupCode(m_b.group->Text()));
    else if (!found)
        dr.setValue(QStringLiteral("d_group"), 1);
    // A code that is not a number is stored as no value, as the physicians window does.
    if (m_b.specialty)
        dr.setValue(QStringLiteral("d_prof_code"), registry::specialtyCodeForStorage(m_b.specialty->text()));
    else if (!found)
        dr.setValue(QStringLiteral("d_prof_code"), 3);
    if (m_b.melli)
        dr.setValue(QStringLiteral("d_melli"), typed(m_b.melli->text()));
    else if (!found)
        dr.setValue(QStringLiteral("d_melli"), QStringLiteral("-"));
    // The key label takes the key returned by update, so a new physician is edited, not added
    // again, on the next store.
    m_b.key->setText(QString::number(dr.update()));
}

// ---------------------------------------------------------------------------------------------
// Insurer

void InsurerRule::setup(platform::XPCombo* insurer, platform::XPCombo* fund, platform::XPCombo* kind,
                        std::function<void()> reprice)
{
    m_insurer = insurer;
    m_fund = fund;
    m_kind = kind;
    m_reprice = std::move(reprice);
    // Starting from the current title means setup itself never runs the rule.
    m_ranFor = clinic::titleKey(m_insurer->Text());
}

bool InsurerRule::isMedicalServices() const
{
    return clinic::titleKey(m_insurer->Text()) == clinic::titleKey(codes::medicalServicesTitle());
}

void InsurerRule::changed(bool quiet)
{
    // Typed text waits for its commit: every keystroke would otherwise run the rule on a part
    // of a title, which is another insurer, and reset the fund and the booklet kind.
    const QLineEdit* edit = m_insurer->lineEdit();
    // A modified line edit means the clerk is still typing. commit runs the rule when the title is
    // committed.
    if (edit && edit->isModified())
        return;
    // The rule runs only when the title really changed since it last ran, so repeated change
    // signals do nothing.
    if (clinic::titleKey(m_insurer->Text()) != m_ranFor)
        apply(quiet);
}

void InsurerRule::commit()
{
    if (clinic::titleKey(m_insurer->Text()) != m_ranFor)
        apply(false);
}

void InsurerRule::apply(bool quiet)
{
    m_ranFor = clinic::titleKey(m_insurer->Text());
    if (isMedicalServices()) {
        m_fund->setEnabled(true);
        // Only the medical-services insurer leaves the fund and the booklet kind open to the
        // clerk.
        m_kind->setEnabled(true);
    } else {
        m_fund->setEnabled(false);
        // A quiet run, as when a patient's stored values are shown, disables the fund but keeps
        // both combos' values.
        if (!quiet) {
            setComboText(m_fund, codes::fundWords().first());
            setComboText(m_kind, codes::bookletKindWords().first());
        }
    }
    // Prices depend on the insurer, so the window reprices after every run, quiet or not.
    if (m_reprice)
        m_reprice();
}

// ---------------------------------------------------------------------------------------------
// Saved notice

void SavedNotice::show(QLabel* label, QTimer* timer, qint64& colour)
{
    // The colour restarts at Start each time, so a second save during a fade starts the fade over.
    colour = Start;
    label->setText(QStringLiteral("ذخيره شد"));
    // The label keeps the colour it has until the first tick.
    label->setVisible(true);
    timer->start();
}

void SavedNotice::tick(QLabel* label, QTimer* timer, qint64& colour)
{
    colour += Step;
    // Each tick moves the colour by Step and paints it. Once it reaches End, the label hides and
    // the colour is reset for the next notice.
    if (colour < End) {
        paintNotice(label, colour);
    } else {
        colour = Start;
        label->setVisible(false);
        timer->stop();
    }
}

// ---------------------------------------------------------------------------------------------
// Keyboard

namespace {

class FieldEvents : public QObject {
public:
    // Parented to the window, so the filter is deleted with it.
    FieldEvents(QWidget* window, FieldKeyHandlers handlers) : QObject(window), m_w(window), m_h(std::move(handlers)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            // A key the handler reports as handled is consumed. Every other event passes on to the
            // box.
            return m_h.keyDown && m_h.keyDown(box, static_cast<QKeyEvent*>(event)->key());
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // The window losing the front or a list popping up is not leaving the box.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                break;
            const QWidget* to = QApplication::focusWidget();
            // Focus moving to another window leaves the box unvisited, so the leave handler runs
            // only within this window.
            if (to && to->window() != m_w)
                break;
            // Hidden boxes lose focus as they are hidden; that does not count as leaving.
            if (box->isVisible() && m_h.left)
                m_h.left(box);
            break;
        }
        case QEvent::FocusIn:
            if (m_h.entered)
                m_h.entered(box);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_w;
    FieldKeyHandlers m_h;
};

}  // namespace

void connectFieldKeys(QWidget* window, const QList<KeyRoute>& routes, const FieldKeyHandlers& handlers,
                      const QList<QWidget*>& more)
{
    // One filter serves every box of the window.
    auto* events = new FieldEvents(window, handlers);
    for (const KeyRoute& route : routes) {
        QWidget* box = window->findChild<QWidget*>(route.box);
        // Combos report keys through their KeyDown signal instead of the filter, so routed combos
        // get no focus handlers.
        if (auto* combo = qobject_cast<platform::XPCombo*>(box)) {
            QObject::connect(combo, &platform::XPCombo::KeyDown, window,
                             [keyDown = handlers.keyDown, combo](QKeyEvent* e, bool& handled) {
                                 handled = keyDown && keyDown(combo, e->key());
                             });
        } else if (box) {
            box->installEventFilter(events);
        }
    }
    // Extra boxes get focus handling too, unless a route already covers them.
    for (QWidget* box : more)
        if (!keyRoute(routes, box->objectName()))
            box->installEventFilter(events);
}

// ---------------------------------------------------------------------------------------------
// Delete

void deleteAsked(clinic::Connection& c, const QString& keyText, bool stored, const std::function<void()>& newRecord,
                 const std::function<void()>& reopen, const char* procedure)
{
    // Declining still tells the clerk nothing was deleted, and it also starts a new record.
    if (!platform::Messages::yesNo(prescription::deleteQuestion())) {
        platform::Messages::ok(prescription::nothingDeletedMessage());
        newRecord();
        return;
    }
    try {
        deletePrescription(c, keyText, stored);
    } catch (const std::exception& e) {
        // On failure, the message names the procedure and the record stays on show; no reopen and
        // no new record follow.
        platform::Messages::ok(clinic::failureText(e, procedure));
        return;
    }
    // The reopen runs silently after the delete; the new record comes after it.
    silent(reopen);
    newRecord();
}

}  // namespace entry
