#pragma once
// The full prescription window: one prescription at a time with its patient, physician,
// diagnosis, up to four body regions with a service list each, prices and the visit grid.
//
// Its public variables (the open recordsets on its own connection `dbs`) and public
// procedures are what the dialogs bound to it use: the service-selection dialogs work on
// `kh`, `bmm` and the scratch lists `tmplstkh` .. `tmplstkh4`, the lookups on `sk` and `dr`,
// the visit history on `rsn` and `showfullrsn`. The scratch tables temp_list_of_khadamat ..
// temp_list_of_khadamat4 are TEMP tables of `dbs`, so nothing another window does empties them.
//
// Handlers are split by concern: inp_khedmat.cpp (load, keys, New, grid header, saved
// notice), inp_khedmat_display.cpp (showing, browsing, month filter), inp_khedmat_fields.cpp
// (patient and physician boxes, code lookups), inp_khedmat_pricing.cpp, inp_khedmat_save.cpp.

#include <QString>
#include <functional>
#include <memory>

#include "dialogs/people_lookup_owner.h"
#include "dialogs/visit_grid_owner.h"
#include "entry/entry_window.h"
#include "entry/signature_sheet.h"

class QCheckBox;
class QRadioButton;
namespace platform {
class FlexGrid;
class ReportControl;
}  // namespace platform
namespace Ui {
class inp_khedmat;
}

class inp_khedmat : public EntryWindow,
                    public dialogs::VisitGridOwner,
                    public dialogs::PeopleLookupOwner {
    Q_OBJECT

public:
    explicit inp_khedmat(QWidget* parent = nullptr);
    ~inp_khedmat() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // --- public variables (the shared ones are EntryWindow's) --------------------------------
    int cur_row = 1;     // the next visit-grid row to fill
    // K1..K4, the region count and the session count as the last pricing run read them.
    double tdk = 0, tdk2 = 0, tdk3 = 0, tdk4 = 0;
    double tdadm = 1;
    double tj = 1;
    std::unique_ptr<clinic::Recordset> tkss;  // doctor_takhasos
    std::unique_ptr<clinic::Recordset> sbt;   // sabetha
    int tst = 0;      // why the patient boxes hold a new patient: 1 booklet, 2 file number
    QString xxx;      // the month of the month filter, "01" .. "12"
    std::unique_ptr<clinic::Recordset> hmkr;  // hamkar

    // --- public procedures -----------------------------------------------------------------
    void Check3_Click();   // month filter on or off
    void openrsn() override;  // reopens the browse set by the order and filter chosen
    void showfullrsn();    // New, then the patient, physician and prescription of rsn's row
    void FlexGrid();       // the visit grid's header row
    void sik_new();
    void sik_show();
    void mohaseb();
    void doctor_empty();
    void doctor_show();
    void showing();        // the prescription at rsn's current row
    QString khn2s(const QString& code);  // en_name of the service with that code, or ""
    bool Entry_control();  // the required fields: true when one failed (the save stops)

    // --- handlers ----------------------------------------------------------------------------
    void Command1_Click();   // New (F1)
    void Command14_Click();  // Save (F2)
    void Command13_Click();  // Delete (F5)
    void Text12_Change();    // specialty title from its code
    void Text15_Change();    // diagnosis title from its code
    void Text24_Change();    // region title from its key
    void Text27_Change();    // performer word from its code
    void Text21_Change();    // insurer's share (pricing)
    void Text25_Change();    // region count: pricing and the service groups
    void Text26_Change();    // session count: pricing
    void KBox_Change(QLineEdit* box);  // a K total: pricing
    void XPCombo2_Change();  // insurer chosen, typed or shown: pricing

    // Patient and physician lookups (inp_khedmat_fields.cpp): callers pass Cancel false.
    void Text7_Validate(bool Cancel = false);  // booklet number: the patient or a new one
    void Text1_Validate(bool Cancel = false);  // file number, unless Check1 is ticked
    void Text9_Validate(bool Cancel = false);  // council number, unless Check2 is ticked
    void Text9_Change();
    void Text24_GotFocus();
    // Keyboard (inp_khedmat_keys.cpp).
    void fieldLeft(QWidget* box);  // the focus left a box of the window
    void check_duplicate_visit();
    // Header combo boxes (inp_khedmat_header.cpp).
    void XPCombo2_Click();                  // insurer chosen
    void XPCombo2_Validate(bool& Cancel);   // insurer committed
    void XPCombo5_Click();                  // specialty title to code (also on leaving)
    void XPCombo6_Click();                  // diagnosis title to code (also on leaving)
    void XPCombo7_Click();                  // region title to key
    void XPCombo8_Click();                  // performer word to code (also on leaving)

    // Body regions and service lists (inp_khedmat_regions.cpp).
    void Command17_Click();  // add the region in Text24 / XPCombo7
    void Command23_Click();  // remove the selected region
    void List1_Click();
    void List2_Click();
    void Command7_Click();   // service dialog of list 1 .. 4
    void Command20_Click();
    void Command24_Click();
    void Command26_Click();
    void Command22_Click();  // list 2 = list 1
    void Combo1_KeyPress(int& KeyAscii);  // list 3 = list 1 or 2
    void Combo2_KeyPress(int& KeyAscii);  // list 4 = list 1, 2 or 3

    // Visit grid and payments (inp_khedmat_visits.cpp).
    void Command12_Click();     // registers Text32 / Text33 as a visit row
    void Command11_Click();     // clears the row being edited
    void Command25_Click();     // clears the grid
    void Command21_Click();     // the session-day picker with the days of the prescription
    void MSHFlexGrid1_Click();  // the row handler: a visit row into the edit boxes
    void clearVisitGrid() override;
    bool registerVisit(const QString& day) override;

    // Links to other windows (inp_khedmat_links.cpp).
    void Command15_Click();  // visit history of the patient ("سابقه ")
    void Command6_Click();   // clinical file of the patient on file
    void Command9_Click();   // patient lookup
    void Command8_Click();   // physician lookup
    void Command16_Click();  // the note on the claim month
    void Command19_Click();  // prints the window as it looks
    // The window the visit-grid and lookup dialogs go with too.
    QWidget* ownerWindow() override { return this; }
    QString historyPatientKey() const override;
    void historyShowAll() override;
    bool historyFind(qint64 key) override;
    void historyShow() override;
    clinic::Recordset* patientRecordset() override;
    clinic::Recordset* physicianRecordset() override;
    void handOverPatient(const QString& bookletNumber) override;
    void patientNotFound() override;
    void handOverPhysician(const dialogs::PhysicianPick& pick) override;

    // Signature sheet (inp_khedmat_print.cpp): crx1 prints the A5 sheet, crx2 the A4 one.
    void Command10_Click();
    signature_sheet::Source signatureSheetSource() const;  // the controls the sheet reads
    platform::ReportControl *crx1 = nullptr, *crx2 = nullptr;

    // Today's Persian date as YY/MM/DD; tests point it at a fixed day.
    static inline std::function<QString()> today;

    // --- controls (the shared ones are EntryWindow's) -----------------------------------------
    // Patient.
    QLineEdit *Text4, *Text5;
    QLineEdit *Text37, *Text38, *Text39, *Text40;
    platform::MaskEdBox* Text6;
    QCheckBox* Check1;
    // Physician.
    QLineEdit *Text12, *Text13;
    platform::XPCombo *XPCombo4, *XPCombo5;
    QCheckBox* Check2;
    // Prescription.
    QLineEdit *Text19, *Text20, *Text22, *Text27, *Text28, *Text29, *Text31, *Text33;
    QLineEdit* Text42;  // K total of list 4
    platform::MaskEdBox *text16, *Text35, *Text32;
    platform::XPCombo *XPCombo8, *XPCombo10, *XPCombo11;
    QListWidget* ListBox4;
    QComboBox *Combo2, *ppr;
    // Captions the rules read or write.
    QLabel *Label2, *Label3, *Label4, *Label9, *Label10, *Label11, *Label12, *Label13, *Label14,
        *Label15, *Label16, *Label17, *Label18, *Label19, *Label20, *Label22, *Label25, *Label26,
        *Label27, *Label29, *Label30, *Label31, *Label32, *Label33, *Label34, *Label36, *Label43,
        *Label45, *Label46, *Label50, *Label60, *Label61, *Label62, *Label63;
    QLabel *Label64, *Label65, *Label66, *Label67;  // region titles of groups 1..4
    QLabel *Label44, *Label58, *Label68, *Label69;  // service summaries of lists 1..4
    QLabel* Label47;                                // visit row being edited
    platform::FlexGrid* MSHFlexGrid1;
    QPushButton *Command6, *Command8, *Command9, *Command10, *Command11, *Command12, *Command15,
        *Command16, *Command19, *Command21, *Command23, *Command25, *Command26;
    QRadioButton *Option1, *Option2, *Option3;
    QCheckBox* Check3;

    // The month filter's box as the window keeps it; the four group boxes in order.
    QLabel* regionLabel(int group) const;
    QLabel* summaryLabel(int group) const;

private:
    void bindControls();
    void connectHandlers();
    void connectPricing();
    void connectRegions();
    void connectPrint();
    void connectVisits();
    void connectLinks();
    void connectKeys();
    void connectHeader();
    void focusBox(const QString& name);
    // Save's steps (inp_khedmat_save.cpp), each inside the one transaction.
    void savePatient();
    void savePhysician();
    void savePrescription();
    void saveServiceLists();
    void savePayments();
    bool groupSwitchedOn(int group) const;
    void switchGroups();
    void closeDatabase();
    void clearForNew();
    void fillScratchListsFromStore(qint64 key);
    void showPatientOfRow();
    void showPhysicianOfRow();
    void showRegions();
    void showServiceLists(qint64 key);
    void showPayments(qint64 key);

    std::unique_ptr<Ui::inp_khedmat> ui;

    double m_gridSum = 0;    // running sum of the visit grid's amounts
    bool m_committingInsurer = false;
    void setupCore();
};
