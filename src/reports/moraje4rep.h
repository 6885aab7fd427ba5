#pragma once
// The certificate's visit picker: the prescriptions of the patient whose key stands in the
// certificate's bimcode, one row each (first and last session dates, the hidden key). A
// double-click hands the prescription and its dates to the certificate and closes the
// picker. It reads through a connection of its own, held only while it fills.

#include <memory>

#include "platform/forms.h"

namespace platform {
class FlexGrid;
}
namespace Ui {
class moraje4rep;
}

class moraje4rep : public platform::Window {
    Q_OBJECT
public:
    explicit moraje4rep(QWidget* parent = nullptr);
    ~moraje4rep() override;

    void Form_Load() override;

    // Lists the prescriptions of the certificate's patient: header, then one row each from
    // row 1, in table order. The grid has 200 rows and grows for a patient with more.
    void fill();
    // Hands the current row to the certificate and unloads.
    void MSHFlexGrid1_DblClick();

    platform::FlexGrid* MSHFlexGrid1;

    static constexpr int MinimumRows = 200;

private:
    void header();

    std::unique_ptr<Ui::moraje4rep> ui;
};
