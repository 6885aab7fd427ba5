#pragma once
// The shape the patients, physicians and colleagues windows share: a counter label that
// decides whether Save edits the row on show or adds a new one, New / Save / Delete, the four
// navigation buttons over the window's recordset in table order, the lookup by the number typed
// and the search dialog that works on the window's recordset. A window binds its controls and
// hands in what differs (how a row is shown, cleared and written, what names it in a stored
// prescription); the steps are written once here.

#include <QString>
#include <functional>
#include <memory>

#include "common/database.h"
#include "platform/forms.h"
#include "registry_support.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class RegistryWindow : public platform::Window {
    Q_OBJECT

    // Declared first so that it is closed after the window's recordsets.
    std::unique_ptr<clinic::Connection> m_conn;

public:
    ~RegistryWindow() override;

    void Form_Unload() override;

    void Command1_Click();  // New
    void Command7_Click();  // Save
    void Command6_Click();  // Delete
    void Command2_Click();  // first
    void Command3_Click();  // previous
    void Command4_Click();  // next
    void Command5_Click();  // last

    // The window's buttons, found by these names in its form.
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command7 = nullptr;

protected:
    // What a window of the shape is made of, and its differences.
    struct Register {
        std::unique_ptr<clinic::Recordset>* rows = nullptr;  // the window's recordset (sk, dr)
        QString keyField;                                    // its counter (s_autocode, ...)
        QLabel* key = nullptr;                               // the counter label (bimar, doci)
        // The number typed to find a row (file or council number) and its field; New empties
        // it first. None for the colleagues.
        QLineEdit* number = nullptr;
        QString numberField;
        std::function<void()> show;   // shows the current row
        std::function<void()> clear;  // the boxes for a new row
        // Save goes on only when this passes (none: Save checks nothing).
        std::function<bool()> check;
        // Save's assignments, in order, into the row being written.
        std::function<void(clinic::Recordset& rows)> write;
        // After Save wrote the row `key` and the counter label holds it.
        std::function<void(qint64 key)> saved;
        // The stored prescriptions that name the row found for Delete (it is current).
        std::function<clinic::Criteria(const clinic::Recordset& rows)> usedBy;
        // Delete removed the last row: nothing is left to show.
        std::function<void()> noneLeft;
    };

    explicit RegistryWindow(QWidget* parent = nullptr);

    // Called by the window's constructor after its form is set up.
    void bind(Register description);

    // The "..." button shows `Dialog`, which works on this window's recordset; the dialog goes
    // when the window goes.
    template <class Dialog>
    void bindSearch(QPushButton* button, std::function<void()> click)
    {
        connectClick(button, std::move(click));
        m_closeSearch = [] {
            if (platform::Forms::isLoaded<Dialog>())
                platform::Forms::unload<Dialog>();
        };
    }

    // The load's connection, kept until the window goes.
    clinic::Connection& openConnection();

    // The start of a show: false without a current row; otherwise the counter label gets the
    // row's key and the number box its number. Writing the number runs its lookup, which may
    // make the first row with that number current: read the other fields after this.
    bool beginShow();

    // The lookup by the number typed: nothing while `correcting` is ticked or the box is
    // blank; otherwise the first row in table order with that number is shown, or the boxes
    // are cleared for a new one (the typed number stays).
    void lookUpNumber(QCheckBox* correcting);

    void connectClick(QPushButton* button, std::function<void()> click);

private:
    void move(const char* procedure, registry::Move move);

    Register m_r;
    std::function<void()> m_closeSearch;
};
