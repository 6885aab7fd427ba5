#pragma once
// The clinical file report window: finds a patient by surname, name and booklet number, puts
// the patient's key into Text2 (which the user may also type), and "تهيه گزارش" prints that
// patient's clinical file through rep_of_s_files and "rep_of_bimar.rpt". The lists stay
// where they are after a pick; the window stays open until the user closes it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "clinical/file_report_search.h"
#include "common/database.h"
#include "platform/forms.h"
#include "platform/report_control.h"
#include "refdata/search_list.h"

namespace Ui {
class srchfnsik4filerep;
}

class srchfnsik4filerep : public platform::Window {
    Q_OBJECT
public:
    explicit srchfnsik4filerep(QWidget* parent = nullptr);
    ~srchfnsik4filerep() override;

    void Form_Load() override;
    void Form_Unload() override;

    void Textbox1_Change();  // surname filter
    void lst_Click();        // a surname picked
    void Text1_Change();     // name filter
    void Lst2_Click();       // a name picked
    void lst3_Click();       // a booklet number picked: the patient's key into Text2
    // "تهيه گزارش": the report of the key in Text2. False when nothing was printed (the
    // message has been shown).
    bool Command1_Click();

    QLabel* Label1 = nullptr;
    QLineEdit* Textbox1 = nullptr;
    registry::SearchList* lst = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Text1 = nullptr;
    registry::SearchList* Lst2 = nullptr;
    QLabel* Label12 = nullptr;
    registry::SearchList* lst3 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    platform::ReportControl cr1;

    // The window's connection and its row set over every patient, in table order.
    std::unique_ptr<clinic::Connection> db;
    std::unique_ptr<clinic::Recordset> sick;

private:
    void fill(registry::SearchList* list, registry::PersonSearch::Column column, QVector<qint64> keys);

    std::unique_ptr<Ui::srchfnsik4filerep> ui;
    std::unique_ptr<clinical::FileReportSearch> m_search;
};
