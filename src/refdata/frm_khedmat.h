#pragma once
// Service catalogue window: keeps table khedmat (the insurers' service code, the Persian and
// Latin titles and the standard K count of each service).

#include "common/database.h"
#include "platform/forms.h"


#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

namespace Ui {
class frm_khedmat;
}

class frm_khedmat : public platform::Window {
    Q_OBJECT
public:
    explicit frm_khedmat(QWidget* parent = nullptr);
    ~frm_khedmat() override;

    void Form_Load() override;
    void Form_Unload() override;

    // Fills the title list from a freshly opened recordset.
    void formload();
    // Shows the service whose key rec holds; rec "0" leaves the boxes as they are.
    void showing();

    void List1_Click();
    void XPButton1_Click();  // Save
    void XPButton4_Click();  // New
    void XPButton2_Click();  // Delete
    void XPButton3_Click();  // Exit

    std::unique_ptr<clinic::Connection> db;
    std::unique_ptr<clinic::Recordset> rs;

    QLineEdit* Text1;   // kh_code
    QLineEdit* Text2;   // kh_name
    QLineEdit* Text3;   // tedad_k
    QLineEdit* Text10;  // en_name
    QLabel* rec;        // kh_autocode of the service on show, "0" for a new one
    QListWidget* List1;
    QPushButton* XPButton1;
    QPushButton* XPButton4;
    QPushButton* XPButton2;
    QPushButton* XPButton3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openRecordset();
    void addTitle(const QString& title);
    void placeKCaption();

    std::unique_ptr<Ui::frm_khedmat> ui;
    bool m_listKeyMove = false;  // a key pressed in the list may move its current title
};
