#pragma once
// The Social Security and Armed Forces statements share one window shape: the period's
// prescriptions of the insurer's patients, counted by booklet kind into two rows with their
// insurer's shares and full prices, corrected in the boxes, written back and printed from
// the template the layout box chooses. Each window is this class with its own .ui.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>
#include <optional>

#include "common/database.h"
#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/report_control.h"
#include "platform/xpcombo.h"
#include "reports/statement.h"
#include "reports/statement_window_support.h"

class BookletStatementWindow : public platform::Window {
    Q_OBJECT
public:
    ~BookletStatementWindow() override;

    void Form_Load() override;
    void Form_Unload() override;

    void MonthToPeriod();
    void Command1_Click();   // "ثبت": compute
    void UpdateGrandTotal(); // text8 = Text10 + Text9
    void Command3_Click();   // "تاييد و گزارش"
    void Command2_Click();   // "خروج"

    std::unique_ptr<clinic::Connection> db;
    platform::ReportControl Cr1;
    platform::ReportControl cr2;
    std::optional<statement::Row> computed;

    platform::XPCombo* XPCombo1 = nullptr;  // insurer, locked
    platform::XPCombo* XPCombo2 = nullptr;  // month
    QLineEdit* Text3 = nullptr;             // year
    platform::MaskEdBox* Text1 = nullptr;
    platform::MaskEdBox* Text2 = nullptr;
    QLineEdit *Text4 = nullptr, *Text5 = nullptr, *Text10 = nullptr;  // "عادي": count, share, full price
    QLineEdit *Text6 = nullptr, *Text7 = nullptr, *Text9 = nullptr;   // second group
    QLineEdit *Text12 = nullptr, *Text13 = nullptr, *text8 = nullptr; // totals
    QComboBox* Combo1 = nullptr;            // layout: "گزارش شماره 1" / "گزارش شماره 2"
    QProgressBar* ProgBarXP1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command2 = nullptr;

    static const char kLayout1[];
    static const char kLayout2[];

protected:
    struct Setup {
        statement::Kind kind;
        QString insurerTitle;     // shown, locked, in XPCombo1
        QString initialLayout;    // Combo1 when the window opens
        QString template1, template2;
        bool dropNegative;        // a negative count removes the row before printing
    };
    BookletStatementWindow(const Setup& setup, QWidget* parent);
    // Called by the subclass once its form is set up: its controls, named alike in each
    // window's .ui, become this window's members and are wired.
    template <class Form>
    void takeControls(Form& ui)
    {
        XPCombo1 = ui.XPCombo1;
        XPCombo2 = ui.XPCombo2;
        Text3 = ui.Text3;
        Text1 = ui.Text1;
        Text2 = ui.Text2;
        Text4 = ui.Text4;
        Text5 = ui.Text5;
        Text10 = ui.Text10;
        Text6 = ui.Text6;
        Text7 = ui.Text7;
        Text9 = ui.Text9;
        Text12 = ui.Text12;
        Text13 = ui.Text13;
        text8 = ui.text8;
        Combo1 = ui.Combo1;
        ProgBarXP1 = ui.ProgBarXP1;
        Command1 = ui.Command1;
        Command3 = ui.Command3;
        Command2 = ui.Command2;
        wire();
    }

private:
    void wire();
    // Which figure each box shows and reads back.
    statement_window::FigureBoxes figureBoxes() const;

    Setup m_setup;
};
