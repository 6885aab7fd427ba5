#pragma once
// The rules of the service-selection dialog, without widgets: the two lists (services not
// chosen, services chosen), the K of each chosen service with the small-service distribution,
// the list's K total, and the write-back into the owner with the insurer's K cap.
//
// Every add, remove and K change goes into the owner's scratch list at once; the owner's
// list box and K total box change only on confirmation. The members hold what the dialog's
// controls show; the window copies them into its widgets after each step.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace dialogs {

class ServiceListOwner;

class ServiceSelection {
public:
    ServiceSelection(ServiceListOwner* owner, int list);

    ServiceListOwner* owner() const { return m_owner; }
    void setOwner(ServiceListOwner* owner) { m_owner = owner; }
    int list() const { return m_list; }

    // What the controls show.
    QStringList lst;       // titles of the services not chosen
    int lstIndex = -1;     // selected row of lst, -1 for none
    QStringList sellist;   // titles of the chosen services
    int sellistIndex = -1; // selected row of sellist, -1 for none
    QString Text1;         // the list's K total, kept in full
    QString Text2;         // K of one chosen service
    QString Label6;        // code of the chosen service selected last
    QString Text3;         // Latin title of the service picked last in lst

    // Rebuilds both lists and the total from the catalogue and the scratch list.
    void firstload();
    // A click (or keyboard move) on the selected row of lst: shows its Latin title and raises
    // its usage counter.
    void pick();
    // "<": the selected service of lst becomes chosen with the catalogue's K.
    void add();
    // ">": the selected chosen service goes back to the end of lst.
    void remove();
    // ">>": every chosen service goes back, the last first.
    void removeAll();
    // A selection in sellist: Text2 and Label6 show its K and code. False when its catalogue
    // or scratch row is not there (nothing shown changes).
    bool select();
    // "تاييد": the K in Text2 becomes the K of the service named by Label6.
    void changeK();
    // Small services (catalogue K below 5) get their K from the distribution table.
    void smallServiceRule();

    // The confirmation: the owner's list box and K total from the scratch list, the total
    // capped by the insurer's numof_k when `ask` (the cap question) says Yes. The caller closes
    // the dialog.
    void confirm(const std::function<bool(const QString& question)>& ask);
    // The same without the question: a total above the cap is written as the cap.
    void cmdclick();

    // The cap question for an insurer title (as the box holds it) and a cap.
    static QString capQuestion(const QString& insurer, double cap);
    // The K of the k-th small service (1-based) when n are chosen; from the fifth on, 1.
    static double smallServiceK(int n, int k);
    // Rounded to two decimal places, an exact half going to the even neighbour (1.125 -> 1.12).
    static double roundK(double value);

private:
    void writeBack(const std::function<bool(const QString&)>& ask);

    ServiceListOwner* m_owner;
    int m_list;
};

}  // namespace dialogs
