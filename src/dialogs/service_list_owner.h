#pragma once
// What a service-selection dialog needs of the entry window that opened it (the full
// prescription window, the compact claim window or the reception window). The dialog has no
// data of its own: it works on the owner's recordsets, on the owner's connection, whose TEMP
// scratch lists hold the services of the prescription being edited, and writes back into
// the owner's list box and K total box of its list.

#include <QString>
#include <QStringList>

class QWidget;

namespace clinic {
class Recordset;
}

namespace dialogs {

class ServiceListOwner {
public:
    virtual ~ServiceListOwner() = default;

    // kh: the service catalogue, "order by olaviat desc, kh_name asc" as the owner opened it.
    virtual clinic::Recordset& serviceCatalogue() = 0;
    // bmm: the insurers.
    virtual clinic::Recordset& insurerRecordset() = 0;
    // tmplstkh .. tmplstkh4: the scratch list of service list 1 to 4
    // (temp_list_of_khadamat .. temp_list_of_khadamat4 on the owner's connection).
    virtual clinic::Recordset& scratchList(int list) = 0;
    // The caption of khdm: the key of the prescription being edited.
    virtual QString prescriptionKey() const = 0;
    // The text of the insurer box XPCombo2, as it stands (untrimmed).
    virtual QString insurerText() const = 0;
    // ListBox1 .. ListBox4: emptied and filled with these service codes, in order.
    virtual void setServiceCodes(int list, const QStringList& codes) = 0;
    // Text34, Text41, Text36, Text42: written as code writes a box (its change step runs).
    virtual void setKTotal(int list, const QString& text) = 0;
    // The owner's window: a dialog goes when its owner goes.
    virtual QWidget* ownerWindow() = 0;
};

}  // namespace dialogs
