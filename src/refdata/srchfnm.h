#pragma once
// Physician search: finds a physician for the physicians window by family name, given name
// and council number, and hands the pick to that window's boxes.

#include <memory>

#include "registry_search_dialog.h"

namespace Ui {
class srchfnm;
}

class srchfnm : public RegistrySearchDialog {
    Q_OBJECT
public:
    explicit srchfnm(QWidget* parent = nullptr);
    ~srchfnm() override;

protected:
    clinic::Recordset* ownerRecordset() override;
    registry::PersonFields fields() const override;
    void writeBack() override;
    void ownerShow() override;
    void keyPicked(registry::PersonSearch& search) override;
    bool hidesOnBlankSingleFamily() const override { return false; }

private:
    std::unique_ptr<Ui::srchfnm> ui;
};
