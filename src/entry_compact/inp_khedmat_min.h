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

#include "entry/entry_window.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
namespace Ui {
class inp_khedmat_min;
}

class inp_khedmat_min : public EntryWindow {
    Q_OBJECT

public:
    explicit inp_khedmat_min(QWidget* parent = nullptr);
    ~inp_khedmat_min() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // --- public variables (the shared ones are EntryWindow's) --------------------------------
    int cur_row = 1;
    // The counts stay with each window: here the region and session counts start at 0, in the
    // other two at 1.
    double tdk = 0, tdk2 = 0, tdk3 = 0, tdk4 = 0;  // K1..K4 of the last pricing
    double tdadm = 0;                              // its region count
    double tj = 0;                                 // its session count
    std::unique_ptr<clinic::Recordset> tkss;       // doctor_takhasos
    std::unique_ptr<clinic::Recordset> sbt;        // sabetha
    QString kaha;                                  // unused
    int tst = 0;  // 1 after a booklet lookup that found nobody
    QString xxx;  // the month of the load step's filter; never written here
    std::unique_ptr<clinic::Recordset> sk2;  // sick, for maxp

    // --- public procedures -------------------------------------------------------------------
    void Check3_Click();
    void Command12_Click() {}  // belongs to a visit grid this window does not have
    double maxp();             // the next file number
    void openrsn() override;   // all prescriptions by patient
    void showfullrsn();        // patient, physician and prescription of rsn's row
    void Command15_Click();    // visit history
    void Command6_Click();     // removes the region picked in List2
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
    void Command16_Click();  // the note on the claim month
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

    // Body regions and service lists (inp_khedmat_min_regions.cpp).
    void Command17_Click();  // adds the region in hand
    void List1_Click();
    void List2_Click();
    void Command7_Click();   // service dialog of list 1 .. 3
    void Command20_Click();
    void Command24_Click();
    void Command22_Click();  // list 2 = list 1
    void Combo1_KeyPress(int& KeyAscii);  // list 3 = list 1 or 2

    // What the visit history uses of the window.
    QString historyPatientKey() const override;
    void historyShowAll() override;
    bool historyFind(qint64 key) override;
    void historyShow() override;

    // --- controls (the shared ones are EntryWindow's) -----------------------------------------
    QLineEdit *Text22, *Text28, *Text31;
    platform::MaskEdBox* Text35;
    QLabel *Label1, *Label3, *Label4, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14,
        *Label15, *Label17, *Label18, *Label22, *Label24, *Label25, *Label26, *Label27, *Label29,
        *Label30, *Label31, *Label32, *Label33, *Label34, *Label37, *Label39, *Label40, *Label43, *Label45, *Label46, *Label49, *Label50, *Label52, *Label56;
    QPushButton *Command6, *Command15, *Command16, *Command18;
    QRadioButton *Option1, *Option2, *Option3;
    QCheckBox* Check3;
    QGroupBox* Frame5;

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
    void showPatientOfRow();
    void showPhysicianOfRow();
    void showRegions();
    void showServiceLists(qint64 key);
    void switchGroups();
    bool keepsFourthList() const;  // an edited claim keeps its list 4 (four regions or more)
    void savePatient();
    void savePhysician();
    void savePrescription();
    void saveServiceLists();

    std::unique_ptr<Ui::inp_khedmat_min> ui;

    bool m_pricedOnce = false;  // tdk .. tj hold a run's counts
    void setupCore();
};
