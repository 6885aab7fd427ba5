#pragma once
// Patients: the register of the clinic's patients. Typing a file number shows the first
// patient with that number, or prepares a new patient when nobody has it; the counter label
// `bimar` decides whether Save edits that row or adds a new one. The search dialog
// srchfnsikm works on this window's recordset `sk` and its file-number box.

#include <memory>

#include "registry_window.h"

namespace platform {
class MaskEdBox;
class XPCombo;
}  // namespace platform
namespace Ui {
class bimar;
}

class bimar : public RegistryWindow {
    Q_OBJECT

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
    QPushButton* Command9;

private:
    // Save's check: false when the insurer typed names no insurer (the validation-error window
    // says so).
    bool insurerChecked();
    // Save's assignments, in order.
    void writePatient(clinic::Recordset& rows);
    bool m_insurerRefused = false;  // the last save stopped at the insurer

    std::unique_ptr<Ui::bimar> ui;
};
