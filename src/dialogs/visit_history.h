#pragma once
// The visit history window: the prescriptions of the patient its owner shows, one grid row
// each (first and last session date, the key in a hidden column); a click on a row makes the
// owner show that prescription and closes the window. One design in two instances: `moraje`
// for the full prescription window, `moraje2` for the compact claim window or the reception
// window, whichever opens it. The owner opens one with showFor<T>(owner).

#include <QMetaObject>
#include <memory>

#include "platform/forms.h"

class QPushButton;
namespace Ui {
class moraje;
}
namespace platform {
class FlexGrid;
}

namespace dialogs {

class HistoryOwner;

class VisitHistoryWindow : public platform::Window {
    Q_OBJECT
public:
    ~VisitHistoryWindow() override;

    // Shows instance T for this owner: one not loaded is loaded with it (its load step reads
    // the owner's patient); a loaded one only comes to the front, its list unchanged.
    template <class T> static T* showFor(HistoryOwner* owner)
    {
        if (platform::Forms::isLoaded<T>()) {
            T* w = platform::Forms::get<T>();
            platform::Forms::bringToFront(w);
            return w;
        }
        s_loadingOwner = owner;
        T* w = platform::Forms::show<T>();
        s_loadingOwner = nullptr;
        return w;
    }

    void Form_Load() override;
    HistoryOwner* owner() const { return m_owner; }

    void MSHFlexGrid1_Click();  // a row picked
    void Command1_Click();      // close

    platform::FlexGrid* MSHFlexGrid1;
    QPushButton* Command1;

    // The message of a pick whose prescription is gone.
    static QString prescriptionGoneText();

protected:
    VisitHistoryWindow();

private:
    void closeWindow();

    static inline HistoryOwner* s_loadingOwner = nullptr;
    std::unique_ptr<Ui::moraje> ui;
    HistoryOwner* m_owner = nullptr;
    QMetaObject::Connection m_ownerGone;
};

}  // namespace dialogs

// The history of the full prescription window's patient.
class moraje : public dialogs::VisitHistoryWindow {
    Q_OBJECT
};

// The history of the compact claim window's or the reception window's patient.
class moraje2 : public dialogs::VisitHistoryWindow {
    Q_OBJECT
};
