#pragma once
// The people lookups of the full prescription window: `srchfnsik` finds a patient by family
// name, given name and booklet number, `srchfn` a physician by family name, given name and
// council number. They share the registry's search dialog (three cascading lists over the
// owner's recordset, hidden after a pick with every text and list kept); a pick is handed to
// the owner through dialogs::PeopleLookupOwner. The owner shows one with showFor(owner).

#include <memory>

#include "refdata/registry_search_dialog.h"

namespace Ui {
class srchfnsik;
}

namespace dialogs {

class PeopleLookupOwner;

class PeopleLookup : public RegistrySearchDialog {
    Q_OBJECT
public:
    ~PeopleLookup() override;
    PeopleLookupOwner* owner() const { return m_owner; }

protected:
    PeopleLookup(const QString& keyCaption);
    void bindOwner(PeopleLookupOwner* owner);
    // OK hands the person over as a pick does.
    void ownerShow() override { writeBack(); }

    PeopleLookupOwner* m_owner = nullptr;

private:
    std::unique_ptr<Ui::srchfnsik> ui;
    QMetaObject::Connection m_ownerGone;
};

}  // namespace dialogs

class srchfnsik : public dialogs::PeopleLookup {
    Q_OBJECT
public:
    srchfnsik();
    static srchfnsik* showFor(dialogs::PeopleLookupOwner* owner);

protected:
    clinic::Recordset* ownerRecordset() override;
    registry::PersonFields fields() const override;
    void writeBack() override;
    void keyPicked(registry::PersonSearch& search) override;
    bool hidesOnBlankSingleFamily() const override { return true; }
};

class srchfn : public dialogs::PeopleLookup {
    Q_OBJECT
public:
    srchfn();
    static srchfn* showFor(dialogs::PeopleLookupOwner* owner);

protected:
    clinic::Recordset* ownerRecordset() override;
    registry::PersonFields fields() const override;
    void writeBack() override;
    void keyPicked(registry::PersonSearch& search) override;
    bool hidesOnBlankSingleFamily() const override { return false; }
};
