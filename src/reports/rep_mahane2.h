#pragma once
// The oldest service-information window, which no menu opens: every prescription of the
// month gets a row in rep_mahane, priced at its insurer's rates per K; nothing is printed and
// the window hides. Its insurer box is locked and the run does not read it.

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <memory>

#include "platform/forms.h"
#include "platform/maskedbox.h"
#include "platform/xpcombo.h"
#include "reports/statement.h"

namespace Ui {
class rep_mahane2;
}

class rep_mahane2 : public platform::Window {
    Q_OBJECT
public:
    explicit rep_mahane2(QWidget* parent = nullptr);
    ~rep_mahane2() override;

    void Form_Load() override;
    void MonthToPeriod();
    void Command3_Click();

    static QString bk_s2n(const QString& word) { return statement::fund_s2n(word); }
    static QString bk_n2s(const QString& code) { return statement::fund_n2s(code); }

    platform::XPCombo* XPCombo1;  // four fixed names, locked
    platform::XPCombo* XPCombo2;  // month
    QLineEdit* Text3;             // year
    platform::MaskEdBox* Text1;
    platform::MaskEdBox* Text2;
    QPushButton* Command3;
    QProgressBar* ProgBarXP1;

private:
    std::unique_ptr<Ui::rep_mahane2> ui;
};
