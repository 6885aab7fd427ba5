#pragma once
// Insurers window: keeps table bime (codes, limits, tariffs per K, the insurer's share, the
// discounted franchise, the claim file's name and the statement's bank and footer data).

#include "common/database.h"
#include "common/text_services.h"
#include "insurer_shares.h"
#include "platform/forms.h"
#include "platform/text_box.h"


#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace Ui {
class bimeha;
}

class bimeha : public platform::Window {
    Q_OBJECT
public:
    explicit bimeha(QWidget* parent = nullptr);
    ~bimeha() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // Buttons (F1 New, F2 Save, F5 Delete, Exit).
    void Command2_Click();
    void Command1_Click();
    void Command7_Click();
    void Command8_Click();

    void List1_Click();
    void Option1_Click();
    void Option2_Click();
    // Leaving boxes.
    void Textbox2_LostFocus();
    void Text4_LostFocus();
    void Textbox4_LostFocus();
    // The user's own typing.
    void Text4_Change();
    void Textbox4_Change();
    void Text9_Change();
    void EntryBox_KeyPress();

    // Refills the list and positions the recordset on the title in the title box.
    void FillTitleList();
    // Shows the current row of the recordset.
    void showing();

    // The edit mode on show in Lablex.
    ::EditMode EditMode = ::EditMode::Browse;

    std::unique_ptr<clinic::Connection> db;
    std::unique_ptr<clinic::Recordset> rs;

    QListWidget* List1;
    QLineEdit* Textbox1;   // bimcode of the insurer on show (hidden)
    QLineEdit* TextBox3;   // bim_code
    QLineEdit* Text7;      // phis_code
    QLineEdit* Textbox2;   // bim_name
    QLineEdit* Text1;      // numof_k
    QLineEdit* Text5;      // tedad_ozv
    QLineEdit* Text2;      // mab_khosoosi
    QLineEdit* Text3;      // mab_dolati
    QRadioButton* Option1; // share as a percentage
    QLineEdit* Textbox4;   // bim_sahm
    QRadioButton* Option2; // share in rials
    QLineEdit* Text4;      // bim_sahm_rial
    QLineEdit* Text9;      // takhfif
    QLineEdit* Text12;     // hesab_no
    QLineEdit* Text13;     // kind_hesab
    QLineEdit* Text14;     // bank
    QLineEdit* Text6;      // filname
    platform::TextBox* Text11; // pfooter
    QLineEdit* Text15;     // form_code
    QLineEdit* text8;      // real franchise (shown only)
    QLineEdit* Text10;     // government share with discount (shown only)
    QLabel* Lablex;        // edit-mode caption
    QPushButton* Command1; // Save
    QPushButton* Command2; // New
    QPushButton* Command7; // Delete
    QPushButton* Command8; // Exit

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMode(::EditMode mode);
    void recomputeRealFranchise();
    void emptyBoxes(std::initializer_list<QLineEdit*> boxes);
    ShareMode shareMode() const;
    InsurerShares sharesOnShow() const;
    void showingUnguarded();
    // True when the row was stored.
    bool save();
    bool saveReported();
    void remove();
    void newInsurer();
    QList<QLineEdit*> entryBoxes() const;

    std::unique_ptr<Ui::bimeha> ui;
    bool m_listKeyMove = false;  // a key pressed in the list may move its current title
};
