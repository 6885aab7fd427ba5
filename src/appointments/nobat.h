#pragma once
// The visit list: one patient, found by the booklet number written into Text7, shown in a
// frame that only displays, and the patient's visits stored one at a time into a grid of 49
// rows, each store appending its row to nobat_temp. The rules (rows, store, pick, next day)
// are in visit_list.h; the patient lookup is the reception window's indexed statement.

#include <QSqlRecord>
#include <QString>
#include <memory>
#include <optional>

#include "appointments/visit_list.h"
#include "common/database.h"
#include "platform/forms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class FlexGrid;
class MaskEdBox;
class XPCombo;
}  // namespace platform
namespace Ui {
class nobat;
}
namespace reception {
class Lookups;
}

class nobat : public platform::Window {
    Q_OBJECT

public:
    explicit nobat(QWidget* parent = nullptr);
    ~nobat() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_KeyDown(QKeyEvent* event, bool& handled) override;

    // What the quick-access window drives: the window shown (loaded first when it is not),
    // and a patient handed over by the booklet number, written trimmed into Text7 at once.
    static nobat* showWindow();
    void takeBooklet(const QString& booklet);

    // --- public variables ------------------------------------------------------------------
    std::unique_ptr<clinic::Connection> dbs;
    int tst = 0;  // 1: sik_new empties the file number, 2: the booklet number

    // --- public procedures -----------------------------------------------------------------
    void Text7_Change();  // a number written by the program: looked up whole
    void Text7_Typed();   // a key typed into the box
    void sik_show();  // the patient the last lookup found
    void sik_new();
    void savedata();  // appends the grid's current row to nobat_temp
    void Command1_Click();         // store
    void MSHFlexGrid1_DblClick();  // the picked row

    const visitlist::VisitRows& rows() const { return m_rows; }

    // --- controls ------------------------------------------------------------------------------
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text7, *Text9, *Text10, *Text11, *Text37, *Text38,
        *Text39, *Text40;
    platform::MaskEdBox *Text6, *text8, *Text32, *Text33;
    platform::XPCombo *XPCombo1, *XPCombo2, *XPCombo3, *XPCombo9;
    QCheckBox* Check2;
    QLabel* bimar;
    QLabel *Label1, *Label14, *Label15, *Label16, *Label17, *Label18, *Label19, *Label20;
    QPushButton *Command1, *Command2, *Command6, *Command9, *Command15;
    platform::FlexGrid* MSHFlexGrid1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reportMiss();  // the number finds nobody: said at once when written, on Enter or leaving when typed
    void bindControls();
    visitlist::EditRow editRow() const;
    void showOffer(const visitlist::Offer& offer);
    void copyCells();  // the rows' cells into the grid, where they differ
    void closeDatabase();
    bool showBookletPatient();  // the booklet box's patient shown, or the frame emptied

    std::unique_ptr<Ui::nobat> ui;
    std::unique_ptr<reception::Lookups> m_lookups;  // on dbs: closed before it
    std::optional<QSqlRecord> m_patient;
    visitlist::VisitRows m_rows;
    bool m_typedChange = false;  // the change under way was typed by the user
    bool m_missPending = false;  // the typed number finds nobody and has not said so yet
};
