#pragma once
// The supplementary-insurance certificate: for one prescription of one patient, the paper
// the patient hands to a private insurer (honorific and name, diagnosis, sessions and their
// period, regions, services, the amount received). The patient is found by insured number
// (Text5), file number (text8) or the patient search srchfnsik4rep; the prescription is
// picked in the visit picker moraje4rep; the proposed texts stay editable; Command1 stores
// the one row of rep_takmili and prints frm_bim_takmili.rpt.
//
// The search, the picker and the quick-access window drive it through its public members:
// `sk`, `rsn`, the boxes and hidden labels, `showing`, `showing2`, `Text5_KeyPress`,
// `Command3_Click`. The window keeps its connection for its whole life, prints included.

#include <QString>
#include <memory>

#include "common/database.h"
#include "platform/forms.h"
#include "platform/report_control.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Ui {
class bim_takmili;
}

class bim_takmili : public platform::Window {
    Q_OBJECT

public:
    explicit bim_takmili(QWidget* parent = nullptr);
    ~bim_takmili() override;

    void Form_Load() override;
    void Form_Unload() override;

    // --- public procedures, in their listed order ------------------------------------------
    // Shows the visit picker on the prescriptions of the patient whose key is in bimcode.
    void Command3_Click();
    // Shows the current row of sk (name, insured number, honorific); nothing without one.
    void showing();
    // Fills the certificate from the prescription whose key is in khdmt.
    void showing2();
    // Title of a body region by its key; empty when there is none.
    QString myozv(qint64 code);
    // Persian title of a service by its code (trimmed); empty when there is none.
    QString khn2s(const QString& code);
    // 13 (Enter) looks the patient up by the insured number in Text5; other keys pass.
    void Text5_KeyPress(int KeyAscii);
    // 13 looks the patient up by the file number in text8.
    void Text8_KeyPress(int KeyAscii);

    // Leaving Text5 looks the patient up as Enter does.
    void Text5_Validate();
    void Command1_Click();  // store the row and print
    void Command2_Click();  // patient search

    // Empties the patient boxes and the honorific: no patient is shown.
    void showNoPatient();

    // --- public variables ------------------------------------------------------------------
    QString strDBName;  // the database file the window opened
    // The window's own connection. Declared before the recordsets, so it is closed last.
    std::unique_ptr<clinic::Connection> dbs;
    std::unique_ptr<clinic::Recordset> sk;   // sick, whole; its current row is the patient shown
    std::unique_ptr<clinic::Recordset> rsn;  // khadamat, whole; on the picked prescription

    // --- controls --------------------------------------------------------------------------
    QLineEdit* Text5;
    QLineEdit* text8;
    QPushButton* Command2;
    QLineEdit* Text9;
    QLineEdit* Text10;
    QPushButton* Command3;
    QLineEdit* MaskEdBox1;
    QLineEdit* MaskEdBox2;
    QLineEdit* Textbox1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* MaskEdBox3;
    QLineEdit* MaskEdBox4;
    QLineEdit* Text1;
    QPlainTextEdit* Text7;
    QLineEdit* Text4;
    QPushButton* Command1;
    QLabel* bimcode;  // hidden: key of the patient shown
    QLabel* khdmt;    // hidden: key of the picked prescription
    QLabel* jns;      // hidden: honorific of the patient shown
    platform::ReportControl cp1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openDatabase();
    void closeDatabase();
    // The patient the lookups found: his key into bimcode, then showing.
    void patientFound();

    std::unique_ptr<clinic::Recordset> oz;   // aza
    std::unique_ptr<clinic::Recordset> kh;   // khedmat
    std::unique_ptr<clinic::Recordset> tk;   // tashkhis
    std::unique_ptr<clinic::Recordset> bmm;  // bime
    std::unique_ptr<Ui::bim_takmili> ui;
};
