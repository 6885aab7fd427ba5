#pragma once
// The expense register: one row of hazineh per running expense (date, kind, amount, staff
// member, place, description), paged through, added, changed and deleted, and printed for a
// date range through rep_hazineh. Kind, staff and place are codes of the three vocabularies,
// each shown beside its title; the "+" buttons open the vocabulary windows.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <array>
#include <memory>

#include "common/database.h"
#include "finance/expense_register.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"

namespace Ui {
class hazineh;
}

class hazineh : public platform::Window {
    Q_OBJECT
public:
    explicit hazineh(QWidget* parent = nullptr);
    ~hazineh() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // Save, New, Delete, Exit.
    void Command1_Click();
    void Command2_Click();
    void Command7_Click();
    void Command8_Click();
    // Last, next, previous, first.
    void Command9_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    // The vocabulary windows: kinds, staff, places.
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    // Refresh the three title lists.
    void Command10_Click();
    // Shows or hides the report controls.
    void Check1_Click();
    // The report of the range (ExpenseReport).
    void Command6_Click();
    // Fills rep_hazineh and starts the report; false when it stopped (message shown).
    bool ExpenseReport();

    // Shows the current expense.
    void showing();
    // Code to title in the places, staff and kinds.
    QString mhzn2s(const QString& code);
    QString tvstn2s(const QString& code);
    QString hn2s(const QString& code);

    // The code boxes and their combos pair up on every change.
    void Text2_Change();
    void Text4_Change();
    void Text5_Change();
    void Combo1_Change();
    void Combo2_Change();
    void Combo3_Change();

    // The back colour of Refresh: button face, or light red after a vocabulary was opened.
    static QColor reminderColour() { return QColor(255, 192, 192); }
    QColor Command10BackColour() const;

    std::unique_ptr<clinic::Connection> db;
    std::unique_ptr<finance::ExpenseSet> rs;
    std::unique_ptr<finance::VocabularyLookup> haz;   // kinds (hazinehha)
    std::unique_ptr<finance::VocabularyLookup> tvs;   // staff (karkonan)
    std::unique_ptr<finance::VocabularyLookup> mhz;   // places (hazin_mahal)

    platform::MaskEdBox* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    platform::XPCombo* Combo1 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    platform::XPCombo* Combo2 = nullptr;
    QLineEdit* Text5 = nullptr;
    platform::XPCombo* Combo3 = nullptr;
    QPlainTextEdit* Text6 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command7 = nullptr;
    QPushButton* Command8 = nullptr;
    QCheckBox* Check1 = nullptr;
    QLabel* Label3 = nullptr;
    platform::MaskEdBox* MaskEdBox1 = nullptr;
    QLabel* Label2 = nullptr;
    platform::MaskEdBox* MaskEdBox2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command11 = nullptr;
    QPushButton* Command12 = nullptr;
    QPushButton* Command13 = nullptr;
    QLabel* rec = nullptr;
    std::array<QLabel*, 7> Label1{};
    platform::ReportControl cr1;

private:
    void fillCombos();
    void setCommand10BackColour(const QColor& colour);
    void pairCodeToTitle(finance::VocabularyLookup* set, QLineEdit* code, platform::XPCombo* combo);
    void pairTitleToCode(finance::VocabularyLookup* set, platform::XPCombo* combo, QLineEdit* code);
    bool guarded(const char* procedure, const std::function<void()>& step);

    std::unique_ptr<Ui::hazineh> ui;
    // While a stored row is written into the boxes its codes stay as stored.
    bool m_showing = false;
};
