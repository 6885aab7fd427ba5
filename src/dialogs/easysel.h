#pragma once
// The session-day picker: the days from a prescription's first session to its last, chosen
// or not; OK rebuilds the owner's visit grid with one visit per chosen day, in list order.
// The owner (the full prescription window) shows it with showFor(owner) and fills List1; the
// picker hides after OK, keeping its list and count, and goes on cancel or with its owner.

#include <QMetaObject>
#include <memory>

#include "platform/forms.h"

class QLineEdit;
class QListWidget;
class QPushButton;
namespace Ui {
class easysel;
}

namespace dialogs {
class VisitGridOwner;
}

class easysel : public platform::Window {
    Q_OBJECT
public:
    easysel();
    ~easysel() override;

    // Shows the picker for this owner (loaded with it when it is not loaded).
    static easysel* showFor(dialogs::VisitGridOwner* owner);
    dialogs::VisitGridOwner* owner() const { return m_owner; }

    void Command1_Click();  // OK
    void Command2_Click();  // cancel
    void Command3_Click();  // count the chosen days

    QListWidget* List1;
    QLineEdit* Text1;
    QPushButton *Command1, *Command2, *Command3;

private:
    void bindOwner(dialogs::VisitGridOwner* owner);

    std::unique_ptr<Ui::easysel> ui;
    dialogs::VisitGridOwner* m_owner = nullptr;
    QMetaObject::Connection m_ownerGone;
};
