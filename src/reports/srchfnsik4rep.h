#pragma once
// The certificate's patient search: finds a patient by surname, first name and insured
// number over the certificate's recordset `sk` and hands him to the certificate (his file
// number into text8, his key into bimcode, then its showing). It hides after a pick and
// keeps its texts and lists. A patient without a surname or first name is listed with that
// name empty and compared as "-*-", as the certificate's search always did.

#include <memory>

#include "refdata/registry_search_dialog.h"

namespace Ui {
class srchfnsik4rep;
}

class srchfnsik4rep : public RegistrySearchDialog {
    Q_OBJECT
public:
    explicit srchfnsik4rep(QWidget* parent = nullptr);
    ~srchfnsik4rep() override;

protected:
    clinic::Recordset* ownerRecordset() override;
    registry::PersonFields fields() const override;
    void writeBack() override;
    void ownerShow() override;
    void keyPicked(registry::PersonSearch& search) override;
    bool hidesOnBlankSingleFamily() const override { return true; }

private:
    std::unique_ptr<Ui::srchfnsik4rep> ui;
};
