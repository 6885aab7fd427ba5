#pragma once
// The clinical file of one patient: body chart, history and pain, examination, special
// tests, findings, treatment plans and attached documents. The prescription window opens
// it for its patient: it shows the window, copies its patient frame in (setPatientText for
// each of patientFrameControls(), then the key into bimar) and calls showoffile last.
// Nothing reaches the database before Save (Command4_Click).

#include <QStringList>
#include <array>
#include <memory>

#include "clinical/body_chart.h"
#include "clinical/body_mark_label.h"
#include "clinical/clinical_file.h"
#include "clinical/text_box.h"
#include "common/database.h"
#include "platform/forms.h"
#include "platform/xpcombo.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
namespace Ui {
class frm_files;
}

class frm_files : public platform::Window {
    Q_OBJECT

    std::unique_ptr<clinic::Connection> m_conn;

public:
    explicit frm_files(QWidget* parent = nullptr);
    ~frm_files() override;

    void Form_Load() override;
    void Form_Unload() override;

    // The patient frame's boxes and combos that the opener copies from its controls of the
    // same names, in the order it copies them. They only show: the file never stores them.
    static QStringList patientFrameControls();
    void setPatientText(const QString& control, const QString& text);

    // Fills the window with the stored file of the patient whose key is in bimar (the empty
    // file when there is none). A failure is reported and Save refused until a later call
    // succeeds.
    void showoffile();
    // Save: the file of the patient in bimar, in one transaction.
    void Command4_Click();

    void Label2_Click(int index);  // toggles a body-chart mark
    void XPButton2_Click();        // ">": the plan in Combo1 to the chosen plans
    void XPButton3_Click();        // "<": removes the selected chosen plan
    void Command2_Click();         // "...": picks a document into Text66
    void Command1_Click();         // adds Text66 to the documents
    void Command3_Click();         // removes the selected document
    void CommandButton1_Click();   // opens the selected document

    // The window's content as the file store takes it, and back.
    clinical::ClinicalFile content() const;
    void showContent(const clinical::ClinicalFile& file);

    // Whether the window holds the file of the patient in bimar (false until showoffile
    // succeeds, and after a failed one).
    bool fileLoaded() const { return m_fileLoaded; }

    std::array<clinical::BodyMarkLabel*, clinical::BodyMarkCount> Label2{};

    QGroupBox *Frame1, *XPFrame1, *XPFrame2, *XPFrame3, *XPFrame4, *XPFrame5, *XPFrame6;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *text8;
    QLineEdit *Text9, *Text11, *Text12, *Text13, *Text14, *Text15, *text16, *Text17;
    QLineEdit *Text18, *Text19, *Text20, *Text21, *Text22, *Text23, *Text24, *Text25;
    QLineEdit *Text31, *Text26, *Text32, *Text27, *Text33, *Text28, *Text34, *Text29;
    QLineEdit *Text35, *Text30, *Text36, *Text37, *Text38, *Text39, *Text40, *Text41;
    QLineEdit *Text42, *Text43, *Text44, *Text45, *Text46, *Text47, *Text48, *Text49;
    QLineEdit *Text50, *Text51, *Text52, *Text53, *Text54, *Text55, *Text56, *Text57;
    QLineEdit *Text68, *Text58, *Text59, *Text60, *Text61, *Text62, *Text66;
    platform::XPCombo *XPCombo1, *XPCombo2, *XPCombo9, *XPCombo3, *XPCombo4, *XPCombo5, *XPCombo6, *XPCombo7;
    platform::XPCombo *XPCombo8;
    QLabel *bimar, *Picture1;
    QPushButton *Command4, *XPButton2, *XPButton3, *Command2, *Command1, *CommandButton1, *Command3;
    QTabWidget *XTab1;
    QListWidget *XPList1, *XPList2, *ListBox1;
    clinical::TextBox *Text10, *Text67, *Text63, *Text64, *Text65;
    QCheckBox *XPCheck1, *XPCheck2, *XPCheck3, *XPCheck4, *XPCheck5, *XPCheck6, *XPCheck7, *XPCheck8;
    QCheckBox *XPCheck9, *XPCheck10, *XPCheck11, *XPCheck12, *XPCheck13, *XPCheck14, *XPCheck15, *XPCheck16;
    QCheckBox *XPCheck17, *XPCheck18, *XPCheck19, *XPCheck20;
    QSlider *Slider2;
    QComboBox *Combo1;
private:
    void setMark(int index, bool set);
    void fillLists();
    void closeDatabase();

    std::unique_ptr<Ui::frm_files> ui;
    bool m_fileLoaded = false;
};
