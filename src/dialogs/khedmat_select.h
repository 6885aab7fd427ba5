#pragma once
// The service-selection dialog: one design (khedmat_select.ui, ServiceSelectionWindow) in
// seven instances, each serving one service list of one kind of entry window.
//
//   khedmat_select .. khedmat_select4        lists 1-4 of the full prescription window
//   khedmat_select_min .. khedmat_select3_min lists 1-3 of the compact claim window or the
//                                             reception window, whichever opened it
//
// An owner opens an instance with showFor<T>(owner), then calls its firstload() (and, after
// a list copy, its cmdclick()). The rules are in service_selection.h.

#include "platform/forms.h"
#include "service_selection.h"

#include <QMetaObject>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Ui {
class khedmat_select;
}

namespace dialogs {

class ServiceListOwner;

class ServiceSelectionWindow : public platform::Window {
    Q_OBJECT
public:
    ~ServiceSelectionWindow() override;

    // Shows instance T for this owner: an instance not loaded is loaded with it (its load
    // step fills it); a loaded one is bound to it and comes to the front.
    template <class T> static T* showFor(ServiceListOwner* owner)
    {
        if (platform::Forms::isLoaded<T>()) {
            T* w = platform::Forms::get<T>();
            w->bindOwner(owner);
            platform::Forms::bringToFront(w);
            return w;
        }
        s_loadingOwner = owner;
        T* w = platform::Forms::show<T>();
        s_loadingOwner = nullptr;
        return w;
    }

    void Form_Load() override;

    ServiceListOwner* owner() const { return m_rules.owner(); }
    int list() const { return m_rules.list(); }
    bool hasCmdclick() const { return m_hasCmdclick; }
    const ServiceSelection& rules() const { return m_rules; }

    // Rebuilds both lists and the total from the owner's catalogue and scratch list.
    void firstload();

    void lst_Click();
    void lst_DblClick();
    void sellist_Click();
    void Command1_Click();  // "<" add
    void Command3_Click();  // ">" remove
    void Command5_Click();  // ">>" remove all
    void Command4_Click();  // change K
    void Command2_Click();  // confirm and close

    QListWidget* lst;
    QListWidget* sellist;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLabel* Label6;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;

protected:
    ServiceSelectionWindow(int list, bool hasCmdclick, bool hasRemoveAll);

    // Writes back at once, capping without a question, and closes (instances that have it).
    void cmdclick();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bindOwner(ServiceListOwner* owner);
    template <class Step> void run(const char* procedure, Step&& step);
    void dropPendingWrites();
    void refresh();
    void closeDialog();
    void takeControls();

    static inline ServiceListOwner* s_loadingOwner = nullptr;

    std::unique_ptr<Ui::khedmat_select> ui;
    ServiceSelection m_rules;
    bool m_hasCmdclick;
    QMetaObject::Connection m_ownerGone;
    bool m_refreshing = false;
    bool m_lstKeyMove = false;
};

}  // namespace dialogs

// Lists 1 to 4 of the full prescription window.
class khedmat_select : public dialogs::ServiceSelectionWindow {
    Q_OBJECT
public:
    khedmat_select() : ServiceSelectionWindow(1, false, false) {}
};

class khedmat_select2 : public dialogs::ServiceSelectionWindow {
    Q_OBJECT
public:
    khedmat_select2() : ServiceSelectionWindow(2, true, true) {}
    using ServiceSelectionWindow::cmdclick;
};

class khedmat_select3 : public dialogs::ServiceSelectionWindow {
    Q_OBJECT
public:
    khedmat_select3() : ServiceSelectionWindow(3, true, false) {}
    using ServiceSelectionWindow::cmdclick;
};

class khedmat_select4 : public dialogs::ServiceSelectionWindow {
    Q_OBJECT
public:
    khedmat_select4() : ServiceSelectionWindow(4, true, false) {}
    using ServiceSelectionWindow::cmdclick;
};

// Lists 1 to 3 of the compact claim window or the reception window.
class khedmat_select_min : public dialogs::ServiceSelectionWindow {
    Q_OBJECT
public:
    khedmat_select_min() : ServiceSelectionWindow(1, false, true) {}
};

class khedmat_select2_min : public dialogs::ServiceSelectionWindow {
    Q_OBJECT
public:
    khedmat_select2_min() : ServiceSelectionWindow(2, true, true) {}
    using ServiceSelectionWindow::cmdclick;
};

class khedmat_select3_min : public dialogs::ServiceSelectionWindow {
    Q_OBJECT
public:
    khedmat_select3_min() : ServiceSelectionWindow(3, true, true) {}
    using ServiceSelectionWindow::cmdclick;
};
