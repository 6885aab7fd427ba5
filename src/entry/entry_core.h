#pragma once
// The entry core the full, compact and reception windows share: the patient lookups by
// booklet and file number with their show and new-patient steps, the physician lookup and
// store, the insurer rule, the saved notice and Delete. Each window hands in its boxes (the
// ones it lacks stay null) and its few differences as rules; the steps are written once here.

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTimer;
class QWidget;
namespace clinic {
class Connection;
class Recordset;
}  // namespace clinic
namespace platform {
class MaskEdBox;
class XPCombo;
}  // namespace platform

namespace entry {

struct KeyRoute;

// ---------------------------------------------------------------------------------------------
// Patient

// A patient's stored fields by name (s_autocode, s_file, s_bimcode, ...); no value for Null.
using PatientFields = std::function<QVariant(const QString& field)>;
// The first patient in table order whose trimmed `field` (s_bimcode or s_file) equals the
// trimmed typed number, read now (so a patient another window stored meanwhile is found).
using PatientFinder = std::function<std::optional<PatientFields>(const QString& field, const QString& typed)>;

struct PatientBoxes {
    QLabel* key = nullptr;  // bimar: the patient's key, empty or 0 for a new patient
    QLineEdit* file = nullptr;
    QLineEdit* booklet = nullptr;
    QLineEdit* family = nullptr;
    QLineEdit* name = nullptr;
    platform::MaskEdBox* validity = nullptr;
    platform::XPCombo *sex = nullptr, *insurer = nullptr, *kind = nullptr, *fund = nullptr;
    // Only the full window has these.
    QLineEdit* melli = nullptr;
    platform::MaskEdBox* birth = nullptr;
    QLineEdit *address = nullptr, *phone = nullptr, *weight = nullptr, *mobile = nullptr, *height = nullptr;
    // Boxes of the prescription that a new patient empties as well (the booklet page).
    std::vector<QLineEdit*> alsoCleared;
};

struct PatientRules {
    // The full window's new patient: the number that found nobody stays and the other one is
    // emptied (by `tst`), sex, insurer, fund and kind take their defaults. Otherwise the file
    // number is emptied (the save gives the next free one) and sex, insurer and fund stay.
    bool fullDefaults = false;
    // The title of the first insurer with this code; empty when there is none.
    std::function<QString(const QVariant& code)> insurerTitle;
    // Writes the insurer box when a patient is shown (a window may wrap the write); by
    // default the title is written when it differs.
    std::function<void(const QString& title)> writeInsurer;
};

// The title of the first insurer of the set whose code is `code` read as a number; empty for
// no code or no such insurer. The set stays on the insurer found.
QString insurerTitle(clinic::Recordset* bime, const QVariant& code);

// The first patient by `field` through a window's recordset over sick, read afresh.
PatientFinder recordsetFinder(clinic::Recordset& sk);
// The current row of a recordset as fields.
PatientFields rowFields(const clinic::Recordset& rs);

class PatientCore {
public:
    enum class Number { Booklet, File };

    // `tst` is the window's variable saying which number led to a new patient.
    void setup(const PatientBoxes& boxes, PatientRules rules, int* tst);

    // The lookup by the number in its box. A lookup that finds the patient on show (his
    // stored number still in the box) changes nothing, so a claim stays with the patient it
    // was shown with; one that finds another patient shows him; one that finds nobody gives
    // the new-patient defaults, except while a new patient is on show: then what was typed
    // (the other number, the names, the picks) stays. A blank file number looks nothing up;
    // a blank booklet number is a new patient when `blankIsNew`, else it is looked up.
    void lookUp(Number by, const PatientFinder& find, bool blankIsNew = false);

    // Shows a stored patient in the boxes.
    void show(const PatientFields& field);
    // The new-patient defaults (the window's `sik_new`).
    void newPatient();
    // A prescription whose patient row is gone: the file box shows `fileShown` and the boxes
    // a new patient. That number was shown, never typed: it is not kept for a new patient.
    void showGone(const QString& fileShown);
    // Empties the file box while it still holds a number only shown (see showGone).
    void forgetShownNumber();
    // New: no patient on show; the first number that finds nobody gives the defaults.
    void reset();
    // After a save: the boxes hold the stored patient.
    void noteStored();

    bool showing() const { return m_showing; }
    bool patientOnShow() const;

private:
    bool sameNumber(const QString& typed, const QString& shown) const;
    void remember();

    PatientBoxes m_b;
    PatientRules m_rules;
    int* m_tst = nullptr;
    bool m_showing = false;
    bool m_newOnShow = false;  // the defaults of a new patient are on show
    bool m_fileShownOnly = false;  // the file box holds a gone patient's shown number
    // What the boxes showed of the stored patient on show.
    QString m_key, m_booklet, m_file;
    struct Validity {
        QString stored, text, mask;
        bool valid = false;
    } m_validity;
};

// ---------------------------------------------------------------------------------------------
// Physician

struct PhysicianBoxes {
    QLabel* key = nullptr;  // doci: "0" for a physician not yet stored
    QLineEdit* council = nullptr;
    QLineEdit* family = nullptr;
    QLineEdit* name = nullptr;
    // Only the full window has these; without them the save gives an added physician group 1,
    // specialty 3 and national code "-".
    platform::XPCombo* group = nullptr;
    QLineEdit* specialty = nullptr;
    platform::XPCombo* specialtyTitle = nullptr;
    QLineEdit* melli = nullptr;
    std::function<void()> specialtyChanged;  // shows the title of the code in `specialty`
};

class PhysicianCore {
public:
    void setup(const PhysicianBoxes& boxes) { m_b = boxes; }
    // The council-number lookup: blank empties the boxes; else the first physician in table
    // order with that number (read afresh) is shown, or the boxes are emptied.
    void lookUp(clinic::Recordset& dr);
    void show(const clinic::Recordset& dr);
    void empty();
    // Inside the save's transaction: edits the physician of the key or adds one; the key
    // label gets the stored key.
    void store(clinic::Recordset& dr);

private:
    PhysicianBoxes m_b;
};

// ---------------------------------------------------------------------------------------------
// Insurer

// The fund and the booklet kind belong to "خدمات درماني" alone (yeh and kaf folded, no
// trimming). The rule runs, and reprices, when the box comes to hold another insurer than the
// one it last ran for: at once when a pick or a program step writes the box, and for typed
// text only when it is committed (picked, confirmed, the box left, the claim saved). A
// half-typed text runs nothing, and neither does text that ends as the insurer it was.
class InsurerRule {
public:
    // The insurer the box holds now is the one the rule stands on.
    void setup(platform::XPCombo* insurer, platform::XPCombo* fund, platform::XPCombo* kind,
               std::function<void()> reprice);
    // The box's text changed. While `quiet` (a shown patient's stored fund and kind follow),
    // the other insurer's fund and kind are not written.
    void changed(bool quiet = false);
    // Picked, confirmed, left or saved: the typed insurer, if it is another one, takes effect.
    void commit();
    bool isMedicalServices() const;

private:
    void apply(bool quiet);

    platform::XPCombo *m_insurer = nullptr, *m_fund = nullptr, *m_kind = nullptr;
    std::function<void()> m_reprice;
    QString m_ranFor;  // the insurer the rule last ran for, folded
};

// ---------------------------------------------------------------------------------------------
// Saved notice: "ذخيره شد", fading for nine ticks, hidden at the tenth.

struct SavedNotice {
    static constexpr qint64 Start = 16761024;  // 0xFFC0C0
    static constexpr qint64 End = 16800000;
    static constexpr qint64 Step = 4000;
    static void show(QLabel* label, QTimer* timer, qint64& colour);
    static void tick(QLabel* label, QTimer* timer, qint64& colour);
};

// ---------------------------------------------------------------------------------------------
// Keyboard: the boxes of a window's key map send their key presses to `keyDown` (true: the key
// was taken) before the box sees them, combos through their KeyDown event; the focus leaving
// one of them for another box of the window (not the window losing the front, not a list
// popping up) goes to `left`, entering one to `entered`. `more` are boxes outside the map
// whose focus changes count too.
struct FieldKeyHandlers {
    std::function<bool(QWidget* box, int key)> keyDown;
    std::function<void(QWidget* box)> left;
    std::function<void(QWidget* box)> entered;
};
void connectFieldKeys(QWidget* window, const QList<KeyRoute>& routes, const FieldKeyHandlers& handlers,
                      const QList<QWidget*>& more = {});

// ---------------------------------------------------------------------------------------------
// Delete (F5): asks; No says nothing was deleted and runs New. Yes deletes the prescription
// in one transaction (a stored one with its lists, one never stored only its scratch rows);
// a failure says why in Persian and leaves everything; success reopens the browse set and
// runs New.
void deleteAsked(clinic::Connection& c, const QString& keyText, bool stored, const std::function<void()>& newRecord,
                 const std::function<void()>& reopen, const char* procedure);

}  // namespace entry
