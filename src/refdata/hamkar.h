#pragma once
// Colleagues: the clinic's colleagues who perform the treatment services. A prescription
// names its colleague by the colleague's counter. The list shows every colleague by name;
// the counter label `doci` decides whether Save edits the row on show or adds a new one.

#include <memory>

#include "common/database.h"
#include "platform/forms.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace Ui {
class hamkar;
}

class hamkar : public platform::Window {
    Q_OBJECT

    // Declared first so that it is closed after the recordset that uses it.
    std::unique_ptr<clinic::Connection> m_conn;

public:
    explicit hamkar(QWidget* parent = nullptr);
    ~hamkar() override;

    void Form_Load() override;
    void Form_Unload() override;

    // The colleagues, "SELECT * FROM hamkar" in table order.
    std::unique_ptr<clinic::Recordset> dr;

    // Shows the current row (and rebuilds the list); without a current row it does nothing.
    void hamkar_show();
    // Fills the list with every colleague's name in table order; the recordset is then after
    // its last row.
    void myLISTVIEW();
    // Clears the boxes for a new colleague.
    void hamkar_empty();

    void ListBox1_Click();  // a name picked in the list
    void Command1_Click();  // New
    void Command7_Click();  // Save
    void Command6_Click();  // Delete
    void Command2_Click();  // first
    void Command3_Click();  // previous
    void Command4_Click();  // next
    void Command5_Click();  // last

    QLineEdit* fam;
    QLineEdit* Kml;
    QListWidget* ListBox1;
    QLabel* doci;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;

private:
    void closeDatabase();

    std::unique_ptr<Ui::hamkar> ui;
    bool m_refilling = false;
};
