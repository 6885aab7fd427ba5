#pragma once
// The reception window: the front desk records the prescription of a patient who arrives
// (patient and booklet, physician, diagnosis, up to three regions with a service list each,
// the price and the patient's share, the visit and first-session dates, the sessions). It has
// no browsing: after a save the record stays on screen with its keys until New or Delete.
//
// Its scratch lists temp_list_of_khadamat .. 4 are TEMP tables of its own connection `dbs`,
// so another window's load or New never empties them. The service-selection dialogs of
// lists 1 to 3 (khedmat_select_min ..) and the visit history (moraje2) work through the owner
// interfaces it implements.
//
// Handlers by concern: paziresh.cpp (load, function keys, New, Delete, maxp, history, saved
// notice), paziresh_fields.cpp (patient and physician), paziresh_keys.cpp (the key chain),
// paziresh_regions.cpp (regions and service lists), paziresh_pricing.cpp (insurer rule,
// diagnosis lookups, mohaseb), paziresh_save.cpp (Entry_control and the save).

#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "entry/entry_support.h"
#include "entry/entry_window.h"
#include "entry/pricing.h"
#include "reception_lookups.h"

namespace Ui {
class paziresh;
}

class paziresh : public EntryWindow {
    Q_OBJECT

public:
    explicit paziresh(QWidget* parent = nullptr);
    // The insurer the insurer box names (trimmed), as bime holds it now; nullopt for none.
    std::optional<QSqlRecord> chosenInsurer();
    ~paziresh() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // --- public variables (the shared ones are EntryWindow's; pardakhtiha is read only here) -
    std::unique_ptr<clinic::Recordset> sk2;  // sick: maxp
    // K1..K3, the region count and the session count as the last pricing run read them.
    double tdk = 0, tdk2 = 0, tdk3 = 0, tdk4 = 0;
    double tdadm = 1;
    double tj = 1;

    // --- public procedures -----------------------------------------------------------------
    void openrsn() override;
    double maxp();  // the next file number; writes Text1 when there is a patient
    void sik_show();
    void sik_new();
    void doctor_show();
    void doctor_empty();
    void mohaseb();
    bool Entry_control();  // true when a required field failed (the save stops)

    // The insurer's share the save stores (there is no box for it).
    double insurerShare() const { return m_insurerShare; }

    // --- handlers ----------------------------------------------------------------------------
    void Command1_Click();   // New (F1)
    void Command14_Click();  // Save (F2)
    void Command13_Click();  // Delete (F5)
    void Command15_Click();  // visit history

    void Text7_Change();
    void Text7_Validate(bool Cancel = false);
    void Text7_KeyDown(int KeyCode, int Shift = 0);
    void Text9_Change();
    void Text9_Validate(bool Cancel = false);

    // Keys (paziresh_keys.cpp): the focus left a box of the key chain.
    void fieldLeft(QWidget* box);

    // Insurer, diagnosis and pricing (paziresh_pricing.cpp).
    void XPCombo2_Change();
    void XPCombo2_Validate(bool& Cancel);
    void Text15_Change();
    void XPCombo6_Change();  // also when the focus leaves it
    void Text21_Change();
    void Text26_Change();
    void KBox_Change(QLineEdit* box);

    // Regions and service lists (paziresh_regions.cpp).
    void XPCombo7_Change();
    void Command17_Click();  // add the region
    void List1_Click();
    void List2_Click();
    void Command6_Click();   // remove the selected region
    void Text25_Change();
    void Command7_Click();   // service dialogs of lists 1..3
    void Command20_Click();
    void Command24_Click();
    void Command22_Click();  // list 2 = list 1
    void Combo1_Change();    // list 3 = list 1 or 2

    // What the visit history uses: it lists the patient in bimar; the window shows no stored
    // prescription, so a pick changes nothing here.
    QString historyPatientKey() const override;
    void historyShowAll() override {}
    bool historyFind(qint64) override { return true; }
    void historyShow() override {}

    // --- controls (the shared ones are EntryWindow's) -----------------------------------------
    QLineEdit *Text4, *Text5;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label9, *Label10, *Label11, *Label12, *Label13,
        *Label14, *Label15, *Label17, *Label18, *Label22, *Label24, *Label25, *Label26, *Label29,
        *Label30, *Label32, *Label33, *Label34, *Label43, *Label49, *Label52, *Label56;
    QPushButton *Command6, *Command15;

private:
    void bindControls();
    void connectHandlers();
    void connectKeys();
    void connectPricing();
    void connectRegions();
    void closeDatabase();
    void clearForNew();
    // The rates of the insurer the insurer box names, as bime holds them now.
    std::optional<pricing::InsurerRates> insurerRates();
    void switchGroups();
    void savePatient();
    void savePhysician();
    void savePrescription();
    void saveServiceLists();

    std::unique_ptr<Ui::paziresh> ui;
    std::unique_ptr<reception::Lookups> m_lookups;  // on dbs: closed before it

    double m_insurerShare = 0;
    // The key the database gave this window's last save; 0 while the record is not stored.
    qint64 m_storedKey = 0;
    bool m_committingInsurer = false;
    bool m_diagnosisLookup = false;  // one diagnosis box is writing the other
    bool m_pricing = false;          // mohaseb is writing the price (it works the share out)
    // While a patient is shown: the rates of the insurer his title names, read with him
    // (title, rates).
    std::optional<std::pair<QString, std::optional<pricing::InsurerRates>>> m_shownRates;
    void setupCore();
    entry::PatientFinder patientFinder();
    // The row the last booklet lookup read, with his insurer's rates.
    std::optional<reception::PatientRow> m_foundRow;
};
