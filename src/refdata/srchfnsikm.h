#pragma once
// Patient search: finds a patient for the patients window by family name, given name and
// insured code (booklet number), and hands the patient's file number to that window, whose
// file-number lookup then shows the patient.

#include <memory>

#include "registry_search_dialog.h"

namespace Ui {
class srchfnsikm;
}

class srchfnsikm : public RegistrySearchDialog {
    Q_OBJECT
public:
    explicit srchfnsikm(QWidget* parent = nullptr);
    ~srchfnsikm() override;

protected:
    clinic::Recordset* ownerRecordset() override;
    registry::PersonFields fields() const override;
    void writeBack() override;
    void ownerShow() override;
    void keyPicked(registry::PersonSearch& search) override;
    bool hidesOnBlankSingleFamily() const override { return true; }

private:
    std::unique_ptr<Ui::srchfnsikm> ui;
};
