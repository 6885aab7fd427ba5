#pragma once
// Colleagues: the clinic's colleagues who perform the treatment services. A prescription
// names its colleague by the colleague's counter. The list shows every colleague by name;
// the counter label `doci` decides whether Save edits the row on show or adds a new one.

#include <memory>

#include "registry_window.h"

class QLineEdit;
class QListWidget;
namespace Ui {
class hamkar;
}

class hamkar : public RegistryWindow {
    Q_OBJECT

public:
    explicit hamkar(QWidget* parent = nullptr);
    ~hamkar() override;

    void Form_Load() override;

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

    QLineEdit* fam;
    QLineEdit* Kml;
    QListWidget* ListBox1;
    QLabel* doci;

private:
    std::unique_ptr<Ui::hamkar> ui;
    bool m_refilling = false;
};
