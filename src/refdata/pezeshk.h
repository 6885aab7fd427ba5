#pragma once
// Physicians: the register of the physicians whose prescriptions the clinic treats. A
// physician is known by the medical council number; typing it shows the physician, and the
// counter label `doci` decides whether Save edits that row or adds a new one. The search
// dialog srchfnm works on this window's recordset `dr` and its boxes.

#include <memory>

#include "registry_window.h"

namespace platform {
class XPCombo;
}
namespace Ui {
class pezeshk;
}

class pezeshk : public RegistryWindow {
    Q_OBJECT

public:
    explicit pezeshk(QWidget* parent = nullptr);
    ~pezeshk() override;

    void Form_Load() override;
    void Form_Unload() override;

    // The physicians, "SELECT * FROM doctors" in table order; the search dialog walks and
    // positions it.
    std::unique_ptr<clinic::Recordset> dr;

    // Shows the current row of dr; without a current row it does nothing.
    void doctor_show();
    // Clears the boxes for a new physician; the council number stays.
    void doctor_empty();

    // Council-number lookup: on every change of Text9 and when the focus leaves it.
    void Text9_Change();
    void Text9_LostFocus();
    // Specialty title from the code, and the code from a picked title.
    void Text12_Change();
    void XPCombo5_Click();

    void Command8_Click();  // search dialog

    QLineEdit* Text9;
    QLineEdit* Text10;
    QLineEdit* Text11;
    QLineEdit* Text12;
    QLineEdit* Text13;
    QCheckBox* Check2;
    platform::XPCombo* XPCombo4;
    platform::XPCombo* XPCombo5;
    QLabel* doci;
    QPushButton* Command8;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showSpecialtyOfCode();

    std::unique_ptr<Ui::pezeshk> ui;
    std::unique_ptr<clinic::Recordset> m_specialties;
};
