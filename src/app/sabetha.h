#pragma once
// The clinic profile window: the one row of table sabetha, saved whole with one button and a
// short fading notice.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "app/clinic_profile.h"
#include "common/database.h"
#include "platform/forms.h"
#include "platform/xpcombo.h"

namespace Ui {
class sabetha;
}

class sabetha : public platform::Window {
    Q_OBJECT
public:
    explicit sabetha(QWidget* parent = nullptr);
    ~sabetha() override;

    void Form_Load() override;
    void Form_Unload() override;

    // Leaving the code box shows the word of the code typed there.
    void Combo1_Validate(bool& cancel);
    // Saves every box into the first row (adds it when the table is empty).
    void Command6_Click();
    // One step of the saved notice.
    void Timer1_Timer();

    QLineEdit* Text1;  // centre code: kept only while the window is open
    QLineEdit* Text2;
    QLineEdit* Text3;
    QLineEdit* Text4;
    QLineEdit* Text5;
    QLineEdit* Text6;
    QLineEdit* Text7;
    QLineEdit* text8;
    QLineEdit* Text9;
    QLineEdit* Text10;
    QLineEdit* Text11;
    QLineEdit* Text15;
    QLineEdit* text16;
    platform::XPCombo* Combo1;
    QPushButton* Command6;
    QLabel* Label42;
    QTimer* Timer1;

    const clinic::SavedNotice& notice() const { return m_notice; }

private:
    void showNoticeColour(qint32 number);
    void reportError(const char* procedure, const std::exception& e);

    std::unique_ptr<Ui::sabetha> ui;
    std::unique_ptr<clinic::Connection> m_conn;
    clinic::SavedNotice m_notice;
};
