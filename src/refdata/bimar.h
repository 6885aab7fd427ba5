#pragma once
// Patients: the register of the clinic's patients. Typing a file number shows the first
// patient with that number, or prepares a new patient when nobody has it; the counter label
// `bimar` decides whether Save edits that row or adds a new one. The search dialog
// srchfnsikm works on this window's recordset `sk` and its file-number box.

#include <memory>

#include "common/database.h"
#include "platform/forms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class MaskEdBox;
class XPCombo;
}  // namespace platform
namespace Ui {
class bimar;
}

class bimar : public platform::Window {
    Q_OBJECT

    // Declared first so that it is closed after the recordsets that use it.
    std::unique_ptr<clinic::Connection> m_conn;

public:
    explicit bimar(QWidget* parent = nullptr);
    ~bimar() override;

    void Form_Load() override;
    void Form_Unload() override;

    // The patients, "SELECT * FROM sick" in table order; the search dialog walks and
    // positions it.
    std::unique_ptr<clinic::Recordset> sk;
    // The insurers, "SELECT * FROM bime".
    std::unique_ptr<clinic::Recordset> bmm;

    // Shows the current row of sk; without a current row it does nothing.
    void sik_show();
    // The new-patient defaults; the file number stays.
    void sik_new();
    // Adds the five later fields of the patient table when they are missing.
    void adfild();

    // File-number lookup, on every change of Text1 (typed or written by another step). All
    // of its work is here, so it can be timed on its own.
    void Text1_Change();

    void Command1_Click();  // New
    void Command7_Click();  // Save
    void Command6_Click();  // Delete
    void Command2_Click();  // first
    void Command3_Click();  // previous
    void Command4_Click();  // next
    void Command5_Click();  // last
    void Command9_Click();  // search dialog

    QLineEdit* Text1;
    QCheckBox* Check1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text9;
    platform::MaskEdBox* Text6;
    platform::XPCombo* XPCombo1;
    platform::XPCombo* XPCombo2;
    platform::XPCombo* XPCombo3;
    platform::XPCombo* XPCombo9;
    QLineEdit* Text7;
    platform::MaskEdBox* text8;
    QLineEdit* Text10;
    QLineEdit* Text11;
    QLineEdit* Text12;
    // The label named "bimar" (a member cannot share its class's name).
    QLabel* bimarLabel;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;
    QPushButton* Command9;

private:
    void closeDatabase();

    std::unique_ptr<Ui::bimar> ui;
};
