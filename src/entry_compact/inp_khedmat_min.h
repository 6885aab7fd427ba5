#pragma once
// The compact claim window: one prescription with only what an insurer's claim needs (patient
// and booklet, insurer, physician, diagnosis, session dates, up to five regions with three
// service lists, prices). It writes the same tables as the full prescription window.
//
// Its public variables are what the dialogs bound to it use: the service-selection dialogs
// khedmat_select_min .. khedmat_select3_min work on `kh`, `bmm` and the scratch lists
// `tmplstkh` .. `tmplstkh3`, the visit history moraje2 on `rsn` and `showfullrsn`. The scratch
// tables are TEMP tables of `dbs`, so no other window can empty them.
//
// Handlers by concern: inp_khedmat_min.cpp (load, keys, New, diagnosis and insurer rule,
// saved notice), inp_khedmat_min_display.cpp (browsing and display), inp_khedmat_min_fields.cpp
// (patient and physician lookups), inp_khedmat_min_regions.cpp (regions, groups, dialogs),
// inp_khedmat_min_pricing.cpp, inp_khedmat_min_save.cpp (checks, Save, Delete).

#include <QString>
#include <memory>

#include "common/database.h"
#include "entry/entry_core.h"
#include "dialogs/history_owner.h"
#include "entry/region_list.h"
#include "entry/service_list_group.h"
#include "platform/forms.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;
namespace platform {
class MaskEdBox;
class XPCombo;
}  // namespace platform
namespace Ui {
class inp_khedmat_min;
}

class inp_khedmat_min : public platform::Window,
                        public entry::ServiceListHost,
                        public dialogs::HistoryOwner {
    Q_OBJECT

public:
    explicit inp_khedmat_min(QWidget* parent = nullptr);
    ~inp_khedmat_min() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // --- the 31 public variables, in their order -------------------------------------------
    QString strDBName;  // the database file the window opened
    qint64 sbmk = 0;    // bim_code of the insurer the last save found, 0 for none
    int cur_row = 1;
    // Declared before the recordsets, so it is closed last.
    std::unique_ptr<clinic::Connection> dbs;
    std::unique_ptr<clinic::Recordset> rsn;  // the browse set over khadamat
    std::unique_ptr<clinic::Recordset> oz;   // aza
    std::unique_ptr<clinic::Recordset> sk;   // sick
    std::unique_ptr<clinic::Recordset> kh;   // khedmat by olaviat desc, kh_name
    std::unique_ptr<clinic::Recordset> dr;   // doctors
    double tdk = 0, tdk2 = 0, tdk3 = 0, tdk4 = 0;  // K1..K4 of the last pricing
    double tdadm = 0;                              // its region count
    double tj = 0;                                 // its session count
    std::unique_ptr<clinic::Recordset> tkss;       // doctor_takhasos
    std::unique_ptr<clinic::Recordset> tk;         // tashkhis
    qint64 bk = SavedNoticeStart;                  // colour of the saved notice (0xBBGGRR)
    std::unique_ptr<clinic::Recordset> sbt;        // sabetha
    std::unique_ptr<clinic::Recordset> bmm;        // bime
    bool p_control = true;                         // the last validation failed
    std::unique_ptr<clinic::Recordset> prd;        // pardakhtiha
    std::unique_ptr<clinic::Recordset> lstkh;      // list_of_khadamat
    QString kaha;                                  // unused
    std::unique_ptr<clinic::Recordset> tmplstkh, tmplstkh2, tmplstkh3, tmplstkh4;
    int tst = 0;  // 1 after a booklet lookup that found nobody
    QString xxx;  // the month of the load step's filter; never written here
    std::unique_ptr<clinic::Recordset> sk2;  // sick, for maxp

    // --- public procedures -------------------------------------------------------------------
    void Check3_Click();
    void Command12_Click() {}  // belongs to a visit grid this window does not have
    double maxp();             // the next file number
    void openrsn();            // all prescriptions by patient
    void showfullrsn();        // patient, physician and prescription of rsn's row
    void Command15_Click();    // visit history
    void Command6_Click();     // removes the region picked in List2
    void adfild();
    void sik_new();
    void sik_show();
    void mohaseb21();  // no effect
    void mohaseb();
    void Text7_KeyDown(int KeyCode, int Shift = 0);
    void Text7_Validate(bool Cancel = false);
    void showing();
    void doctor_show();
    void doctor_empty();
    bool Entry_control();       // true when a required field failed
    bool phisiotrap_control();  // the older check, into the error window's text box
    QString khn2s(const QString& code);

    // --- handlers ----------------------------------------------------------------------------
    void Command1_Click();   // New (F1)
    void Command14_Click();  // Save (F2)
    void Command13_Click();  // Delete (F5)
    void Command5_Click();   // first
    void Command4_Click();   // previous
    void Command3_Click();   // next
    void Command2_Click();   // last
    void Command16_Click();  // the note on the claim month
    void Timer1_Timer();
    void Text7_Change();
    void Text9_Change();
    void Text15_Change();
    void Text21_Change();
    void Text25_Change();
    void Text26_Change();
    void KBox_Change(QLineEdit* box);
    void XPCombo2_Click();                // an insurer picked
    void XPCombo2_Confirm();              // the insurer confirmed (its event, Enter, Down, Left)
    void XPCombo6_Click();                // diagnosis title to code
    void XPCombo7_Click();                // region title to key
    bool fieldKeyDown(QWidget* box, int key);  // true when the key was taken

    // Body regions and service lists (inp_khedmat_min_regions.cpp).
    void Command17_Click();  // adds the region in hand
    void List1_Click();
    void List2_Click();
    void Command7_Click();   // service dialog of list 1 .. 3
    void Command20_Click();
    void Command24_Click();
    void Command22_Click();  // list 2 = list 1
    void Combo1_KeyPress(int& KeyAscii);  // list 3 = list 1 or 2

    // The window every dialog bound to it (service lists, visit history) goes with.
    QWidget* ownerWindow() override { return this; }
    // What the visit history uses of the window.
    QString historyPatientKey() const override;
    void historyShowAll() override;
    bool historyFind(qint64 key) override;
    void historyShow() override;

    void showSavedNotice();

    static constexpr qint64 SavedNoticeStart = entry::SavedNotice::Start;
    static constexpr qint64 SavedNoticeEnd = entry::SavedNotice::End;
    static constexpr qint64 SavedNoticeStep = entry::SavedNotice::Step;

    // --- controls ------------------------------------------------------------------------------
    QLineEdit *Text1, *Text2, *Text3, *Text7, *Text9, *Text10, *Text11, *Text14, *Text15, *Text21,
        *Text22, *Text23, *Text24, *Text25, *Text26, *Text28, *Text30, *Text31, *Text34, *Text36,
        *Text41;
    platform::MaskEdBox *text8, *Text17, *Text18, *Text35;
    platform::XPCombo *XPCombo1, *XPCombo2, *XPCombo3, *XPCombo6, *XPCombo7, *XPCombo9;
    QListWidget *List1, *List2, *ListBox1, *ListBox2, *ListBox3;
    QComboBox* Combo1;
    QLabel *bimar, *doci, *khdm;
    QLabel *Label1, *Label3, *Label4, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14,
        *Label15, *Label17, *Label18, *Label22, *Label24, *Label25, *Label26, *Label27, *Label29,
        *Label30, *Label31, *Label32, *Label33, *Label34, *Label37, *Label39, *Label40, *Label42,
        *Label43, *Label45, *Label46, *Label49, *Label50, *Label52, *Label56;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7,
        *Command13, *Command14, *Command15, *Command16, *Command17, *Command18, *Command20,
        *Command22, *Command24;
    QRadioButton *Option1, *Option2, *Option3;
    QCheckBox* Check3;
    QGroupBox* Frame5;
    QTimer* Timer1;

    // Group g (1..3): its dialog button.
    QPushButton* opener(int group) const { return dialogButton(group); }

private:
    void bindControls();
    void orderTabs();
    void connectHandlers();
    void connectKeys();
    void connectRegions();
    void focusBox(const QString& name);
    void closeDatabase();
    void clearForNew();
    void emptyScratchLists();
    void reopenScratchLists();
    void showPatientOfRow();
    void showPhysicianOfRow();
    void showRegions();
    void showServiceLists(qint64 key);
    void navigate(int button);
    void switchGroups();
    bool keepsFourthList() const;  // an edited claim keeps its list 4 (four regions or more)
    void savePatient();
    void savePhysician();
    void savePrescription();
    void saveServiceLists();

    std::unique_ptr<Ui::inp_khedmat_min> ui;
    entry::RegionList* m_regions = nullptr;  // List1 / List2 / Text24 / XPCombo7 / Text25

    double m_copayPerK = 0;     // pricing's co-pay per K
    bool m_recordIsNew = true;  // New until the first save; a shown prescription is stored
    bool m_pricedOnce = false;  // tdk .. tj hold a run's counts
    // The shared entry core: patient, physician, insurer rule.
    entry::PatientCore m_patient;
    entry::PhysicianCore m_physician;
    entry::InsurerRule m_insurerRule;
    void setupCore();
};
