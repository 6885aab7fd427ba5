#pragma once
// The shape of the small code-table windows: a list of titles, the row on show in a key box,
// a code box (where the table has codes) and a title box, the edit mode in a caption, and
// New / Save / Delete / Exit on F1 / F2 / F5. A window of this shape supplies its description
// and binds its own controls; the rules live in reference_table.h.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <memory>

#include "common/database.h"
#include "platform/forms.h"
#include "reference_table.h"

class ReferenceTableWindow : public platform::Window {
    Q_OBJECT
public:
    // The controls a window of the shape has; codeBox is null where the table has no code.
    struct Controls {
        QLineEdit* keyBox = nullptr;
        QLineEdit* codeBox = nullptr;
        QLineEdit* titleBox = nullptr;
        QListWidget* list = nullptr;
        QPushButton* saveButton = nullptr;
        QPushButton* newButton = nullptr;
        QPushButton* deleteButton = nullptr;
        QPushButton* exitButton = nullptr;
        QLabel* modeCaption = nullptr;
    };

    explicit ReferenceTableWindow(const refdata::ReferenceTableDescription& description,
                                  QWidget* parent = nullptr);
    ~ReferenceTableWindow() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // Buttons: Save, New, Delete, Exit.
    void Command1_Click();
    void Command2_Click();
    void Command7_Click();
    void Command8_Click();
    void List1_Click();

    // Refills the list and finds the row of the title on show.
    void FillTitleList();
    // Shows the recordset's current row in the boxes.
    void showing();

    // Typing reactions (the windows name them after their boxes).
    void codeBoxKeyPress();
    void titleBoxKeyPress();
    void titleBoxEditedByUser();
    void codeBoxValidate(bool& cancel);
    // Every change of the title box, typed or written by the window.
    void titleBoxChanged();
    // The focus leaves the title box (never held back).
    void titleBoxLostFocus();

    // The edit mode and the Save button state.
    refdata::ReferenceModes modes;

    QListWidget* List1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QLabel* Lablex = nullptr;

    const refdata::ReferenceTableDescription& description() const { return m_desc; }
    // The table and its recordset; null until the load opened them.
    refdata::ReferenceTable* table() { return m_table.get(); }

protected:
    // Called by the window's constructor after setupUi.
    void bind(const Controls& controls);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Save; true when the row was stored.
    bool save();
    refdata::RowValues boxes() const;
    void clearBoxes();
    void showModes();
    void focusBox(refdata::Box box);
    void reportError(const QString& procedure, const std::exception& e);

    refdata::ReferenceTableDescription m_desc;
    QLineEdit* m_keyBox = nullptr;
    QLineEdit* m_codeBox = nullptr;
    QLineEdit* m_titleBox = nullptr;
    std::unique_ptr<clinic::Connection> m_conn;
    std::unique_ptr<refdata::ReferenceTable> m_table;
    bool m_codeBoxFocused = false;
    bool m_titleBoxFocused = false;
    bool m_listKeyNavigating = false;
};
