#pragma once
// The frame the three prescription windows share (the full `inp_khedmat`, the compact
// `inp_khedmat_min` and the reception `paziresh`): their own connection and the recordsets the
// dialogs bound to them use, the controls each of them has under the same name, the load's
// common steps, the scratch lists, the browse buttons, the required-field check, the frame of
// Save and the saved notice. A window keeps its own key map, check table, save steps and what
// its form makes different; the rules themselves live in the entry core beside this file.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

#include "common/database.h"
#include "dialogs/history_owner.h"
#include "entry/entry_core.h"
#include "entry/key_routing.h"
#include "entry/prescription_checks.h"
#include "entry/region_list.h"
#include "entry/service_list_group.h"
#include "platform/forms.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
namespace platform {
class MaskEdBox;
class XPCombo;
}  // namespace platform

class EntryWindow : public platform::Window,
                    public entry::ServiceListHost,
                    public dialogs::HistoryOwner {
    Q_OBJECT

public:
    ~EntryWindow() override;

    // --- public variables the three windows share --------------------------------------------
    QString strDBName;  // the database file the window opened
    qint64 sbmk = 0;    // bim_code of the patient's insurer as the last save found it
    // The window's own connection. Declared before the recordsets, so it is closed last.
    std::unique_ptr<clinic::Connection> dbs;
    std::unique_ptr<clinic::Recordset> rsn;  // khadamat: the browse set, or the save's set
    std::unique_ptr<clinic::Recordset> oz;   // aza
    std::unique_ptr<clinic::Recordset> sk;   // sick: the patient lookup and the save
    std::unique_ptr<clinic::Recordset> kh;   // khedmat by olaviat desc, kh_name
    std::unique_ptr<clinic::Recordset> dr;   // doctors: the physician lookup walks it
    std::unique_ptr<clinic::Recordset> tk;   // tashkhis
    std::unique_ptr<clinic::Recordset> bmm;  // bime
    std::unique_ptr<clinic::Recordset> prd;  // pardakhtiha
    std::unique_ptr<clinic::Recordset> lstkh;  // list_of_khadamat
    // The four scratch lists, over temp_list_of_khadamat .. temp_list_of_khadamat4.
    std::unique_ptr<clinic::Recordset> tmplstkh, tmplstkh2, tmplstkh3, tmplstkh4;
    bool p_control = true;         // the last required-field check failed
    qint64 bk = SavedNoticeStart;  // colour of the saved notice (0xBBGGRR)

    void adfild();  // the later fields of sick, when missing
    virtual void openrsn() = 0;

    // A key in a box of the window's key map: true when its route took it.
    bool fieldKeyDown(QWidget* box, int key);

    // The browse buttons of a window that browses (none in reception).
    void Command5_Click();  // first
    void Command4_Click();  // previous
    void Command3_Click();  // next
    void Command2_Click();  // last

    // The saved notice: shown by a save, it fades for nine ticks and goes on the tenth.
    void showSavedNotice();
    void Timer1_Timer();

    // The window every dialog bound to it (service lists, visit history) goes with.
    QWidget* ownerWindow() override { return this; }

    static constexpr qint64 SavedNoticeStart = entry::SavedNotice::Start;
    static constexpr qint64 SavedNoticeEnd = entry::SavedNotice::End;
    static constexpr qint64 SavedNoticeStep = entry::SavedNotice::Step;

    // --- the controls every one of the three has, under the same name ------------------------
    // Patient: file, name, family, booklet, insurance validity, sex, insurer, kind, fund.
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text7 = nullptr;
    platform::MaskEdBox* text8 = nullptr;
    platform::XPCombo *XPCombo1 = nullptr, *XPCombo2 = nullptr, *XPCombo3 = nullptr, *XPCombo9 = nullptr;
    // Physician: council number, family, name.
    QLineEdit *Text9 = nullptr, *Text10 = nullptr, *Text11 = nullptr;
    // Prescription: page, diagnosis code, amounts, region key and count, sessions, clinic code,
    // the K totals of lists 1..3, the visit and first-session dates, diagnosis and region.
    QLineEdit *Text14 = nullptr, *Text15 = nullptr, *Text21 = nullptr, *Text23 = nullptr,
              *Text24 = nullptr, *Text25 = nullptr, *Text26 = nullptr, *Text30 = nullptr;
    QLineEdit *Text34 = nullptr, *Text41 = nullptr, *Text36 = nullptr;
    platform::MaskEdBox *Text17 = nullptr, *Text18 = nullptr;
    platform::XPCombo *XPCombo6 = nullptr, *XPCombo7 = nullptr;
    QListWidget *List1 = nullptr, *List2 = nullptr, *ListBox1 = nullptr, *ListBox2 = nullptr,
                *ListBox3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLabel *bimar = nullptr, *doci = nullptr, *khdm = nullptr;  // patient, physician, prescription keys
    QLabel* Label42 = nullptr;                                  // the saved notice
    // New, Save, Delete; the region's add button; list 1's dialog, list 2 = list 1, the
    // dialogs of lists 2 and 3.
    QPushButton *Command1 = nullptr, *Command14 = nullptr, *Command13 = nullptr, *Command17 = nullptr,
                *Command7 = nullptr, *Command22 = nullptr, *Command20 = nullptr, *Command24 = nullptr;
    // First, previous, next, last: only in a window that browses.
    QPushButton *Command5 = nullptr, *Command4 = nullptr, *Command3 = nullptr, *Command2 = nullptr;
    QTimer* Timer1 = nullptr;  // the saved notice's steps, every 100 ms

protected:
    explicit EntryWindow(QWidget* parent = nullptr);

    // The shared controls from the window's form, where each has the same name.
    template <class Form>
    void bindFrame(Form& ui)
    {
        Text1 = ui.Text1; Text2 = ui.Text2; Text3 = ui.Text3; Text7 = ui.Text7; text8 = ui.text8;
        XPCombo1 = ui.XPCombo1; XPCombo2 = ui.XPCombo2; XPCombo3 = ui.XPCombo3; XPCombo9 = ui.XPCombo9;
        Text9 = ui.Text9; Text10 = ui.Text10; Text11 = ui.Text11;
        Text14 = ui.Text14; Text15 = ui.Text15; Text21 = ui.Text21; Text23 = ui.Text23;
        Text24 = ui.Text24; Text25 = ui.Text25; Text26 = ui.Text26; Text30 = ui.Text30;
        Text34 = ui.Text34; Text41 = ui.Text41; Text36 = ui.Text36;
        Text17 = ui.Text17; Text18 = ui.Text18; XPCombo6 = ui.XPCombo6; XPCombo7 = ui.XPCombo7;
        List1 = ui.List1; List2 = ui.List2; ListBox1 = ui.ListBox1; ListBox2 = ui.ListBox2;
        ListBox3 = ui.ListBox3; Combo1 = ui.Combo1;
        bimar = ui.bimar; doci = ui.doci; khdm = ui.khdm; Label42 = ui.Label42;
        Command1 = ui.Command1; Command14 = ui.Command14; Command13 = ui.Command13;
        Command17 = ui.Command17; Command7 = ui.Command7; Command22 = ui.Command22;
        Command20 = ui.Command20; Command24 = ui.Command24;
    }
    // The browse buttons of a window that browses; `show` shows the row a step reached after
    // the browse set was reopened (openrsn).
    template <class Form>
    void bindBrowse(Form& ui, std::function<void()> show)
    {
        Command5 = ui.Command5; Command4 = ui.Command4; Command3 = ui.Command3; Command2 = ui.Command2;
        m_showBrowsed = std::move(show);
    }
    // The clicks of New, Save, Delete (and of the browse buttons, where bound) and the
    // notice's timer; `newRecord`, `save` and `remove` are the window's own handlers.
    void connectFrame(std::function<void()> newRecord, std::function<void()> save,
                      std::function<void()> remove);

    // Load: the sex, booklet-kind and fund words; the connection with its scratch tables; the
    // tables every window reads; the insurers (the clinic's code is the first insurer's), the
    // diagnoses and the regions.
    void fillPatientWords();
    void openConnection();
    void openTables();
    std::unique_ptr<clinic::Recordset> openTable(const QString& table, const QString& order = QString());
    void fillReferenceLists();
    // The recordsets of the frame closed, then the connection; a window closes its own first.
    void closeFrame();

    // The window's scratch lists: emptied; opened whole.
    void emptyScratchLists();
    void reopenScratchLists();

    // The window's key map (its own table of routes) and the steps its keys run, with the
    // insurer's forward move to the fund (XPCombo9) while that is on, as in every window. The
    // boxes of the map send their keys to fieldKeyDown; leaving or entering one (or one of
    // `more`) runs `left` or `entered`.
    void bindKeys(const QList<entry::KeyRoute>& routes, entry::KeySteps steps,
                  std::function<void(QWidget*)> left, std::function<void(QWidget*)> entered = {},
                  const QList<QWidget*>& more = {});

    // The entry core's boxes every window has: the patient's key, file and booklet numbers,
    // validity, sex, insurer, kind and fund; the physician's key, council number, family and
    // name. A window adds its own (the name boxes differ between the forms).
    entry::PatientBoxes patientBoxes() const;
    entry::PhysicianBoxes physicianBoxes() const;
    // The insurer rule on the insurer, fund and kind boxes; `reprice` is the window's pricing.
    void setupInsurerRule(std::function<void()> reprice);

    // The diagnosis boxes find each other in tashkhis: the title of the code typed (XPCombo6
    // from Text15), the code of the title chosen (Text15 from XPCombo6), empty when there is
    // none; a save stores the chosen title's code, 0 for none.
    void showDiagnosisTitle();
    void showDiagnosisCode();
    qint64 diagnosisCode();

    // What the required-field checks read: the window's controls, and whether a typed title
    // names an insurer, found as the save finds it to store the insurer's code.
    prescription::FieldReader fieldReader();
    // The validation-error window with these failures: true when one failed (Save stops).
    static bool showFailures(const QStringList& failures);

    // Save's transaction for a window that keeps whether its record is new: `writes` in one
    // transaction; on success the record is stored, the patient noted and the notice shown.
    // False (nothing written, the record as new as before) on a failure.
    bool storeRecord(const std::function<void()>& writes);

    entry::RegionList* m_regions = nullptr;  // List1 / List2 / Text24 / XPCombo7 / Text25
    double m_copayPerK = 0;                  // pricing's co-pay per K
    bool m_recordIsNew = true;  // New until the first save; a shown prescription is stored
    // The shared entry core: patient, physician, insurer rule.
    entry::PatientCore m_patient;
    entry::PhysicianCore m_physician;
    entry::InsurerRule m_insurerRule;

private:
    void navigate(int button);

    std::function<void()> m_showBrowsed;
    const QList<entry::KeyRoute>* m_keyRoutes = nullptr;
    entry::KeySteps m_keySteps;
};
