/*
 * Backs the patient's clinical file window: the constructor binds the generated form, sets up the
 * read-only patient frame and places one clickable mark label per body-chart region, and Form_Load
 * opens the window's own connection and fills the pick lists. Loading and saving both walk the
 * clinical::fileFields() table, which maps each stored field to a kind and to a mark index or a
 * control's object name. showContent writes a ClinicalFile into the controls and content() reads
 * them back. m_fileLoaded links showoffile to Command4_Click: Save is refused unless the latest
 * showoffile for the key in bimar succeeded. The set marks and the region lines in XPList1 are
 * kept in step by Label2_Click and showContent.
 */
#include "frm_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QUrl>

#include "clinical/body_chart.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "refdata/registry_support.h"
#include "ui_frm_files.h"

using clinical::ClinicalFile;
using clinical::ClinicalFileStore;
using clinical::FieldKind;
using clinical::FileField;

namespace {

// Back colours that setMark gives a mark: White when it is clear and Red when it is set, paired
// with back style 0 and 1.
const int White = 0xFFFFFF;
const int Red = 255;

// Message texts for four cases: a Save with no patient, an empty document list, no document
// selected to remove, and no document selected to show.
QString noPatientMessage() { return QStringLiteral("هيچ بيماري براي تشکيل پرونده مشخص نشده است."); }
QString nothingToRemoveMessage() { return QStringLiteral("هيچ موردي براي حذف يافت نشد"); }
QString noneChosenToRemoveMessage() { return QStringLiteral("هيچ موردي براي حذف انتخاب  نشد"); }
QString nothingToShowMessage() { return QStringLiteral("هيچ موردي براي نمايش ملاحظه نشد"); }
// Save after a file that could not be read: the window may not hold this patient's file.
QString notReadMessage()
{
    return QStringLiteral("پرونده اين بيمار خوانده نشده است؛ پرونده را دوباره باز کنيد.");
}

// Each line's text in row order; plans and documents go to the file store in this form.
QStringList lines(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Clears before adding, so a file with no lines leaves the list empty instead of keeping the lines
// of the patient shown before.
void setLines(QListWidget* list, const QStringList& texts)
{
    list->clear();
    list->addItems(texts);
}

// The selected line, or -1 when none is.
int selectedLine(const QListWidget* list)
{
    const auto picked = list->selectedItems();
    return picked.isEmpty() ? -1 : list->row(picked.first());
}

void removeLine(QListWidget* list, int row)
{
    // takeItem hands the item to the caller, so it has to be deleted here.
    delete list->takeItem(row);
    // As after removing a line of the old lists: nothing is selected.
    list->setCurrentRow(-1);
    list->clearSelection();
}

void selectLast(QListWidget* list)
{
    // An empty list is left alone, since count() - 1 would be -1 there.
    if (list->count() > 0)
        list->setCurrentRow(list->count() - 1);
}

}  // namespace

frm_files::frm_files(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::frm_files>())
{
    // Must run first: every pointer copied below comes from the generated form.
    ui->setupUi(this);
    Frame1 = ui->Frame1;
    XPFrame1 = ui->XPFrame1;
    XPFrame2 = ui->XPFrame2;
    XPFrame3 = ui->XPFrame3;
    XPFrame4 = ui->XPFrame4;
    XPFrame5 = ui->XPFrame5;
    XPFrame6 = ui->XPFrame6;
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Text3 = ui->Text3;
    Text4 = ui->Text4;
    Text5 = ui->Text5;
    Text6 = ui->Text6;
    Text7 = ui->Text7;
    text8 = ui->text8;
    Text9 = ui->Text9;
    Text11 = ui->Text11;
    Text12 = ui->Text12;
    Text13 = ui->Text13;
    Text14 = ui->Text14;
    Text15 = ui->Text15;
    text16 = ui->text16;
    Text17 = ui->Text17;
    Text18 = ui->Text18;
    Text19 = ui->Text19;
    Text20 = ui->Text20;
    Text21 = ui->Text21;
    Text22 = ui->Text22;
    Text23 = ui->Text23;
    Text24 = ui->Text24;
    Text25 = ui->Text25;
    Text31 = ui->Text31;
    Text26 = ui->Text26;
    Text32 = ui->Text32;
    Text27 = ui->Text27;
    Text33 = ui->Text33;
    Text28 = ui->Text28;
    Text34 = ui->Text34;
    Text29 = ui->Text29;
    Text35 = ui->Text35;
    Text30 = ui->Text30;
    Text36 = ui->Text36;
    Text37 = ui->Text37;
    Text38 = ui->Text38;
    Text39 = ui->Text39;
    Text40 = ui->Text40;
    Text41 = ui->Text41;
    Text42 = ui->Text42;
    Text43 = ui->Text43;
    Text44 = ui->Text44;
    Text45 = ui->Text45;
    Text46 = ui->Text46;
    Text47 = ui->Text47;
    Text48 = ui->Text48;
    Text49 = ui->Text49;
    Text50 = ui->Text50;
    Text51 = ui->Text51;
    Text52 = ui->Text52;
    Text53 = ui->Text53;
    Text54 = ui->Text54;
    Text55 = ui->Text55;
    Text56 = ui->Text56;
    Text57 = ui->Text57;
    Text68 = ui->Text68;
    Text58 = ui->Text58;
    Text59 = ui->Text59;
    Text60 = ui->Text60;
    Text61 = ui->Text61;
    Text62 = ui->Text62;
    Text66 = ui->Text66;
    XPCombo1 = ui->XPCombo1;
    XPCombo2 = ui->XPCombo2;
    XPCombo9 = ui->XPCombo9;
    XPCombo3 = ui->XPCombo3;
    XPCombo4 = ui->XPCombo4;
    XPCombo5 = ui->XPCombo5;
    XPCombo6 = ui->XPCombo6;
    XPCombo7 = ui->XPCombo7;
    XPCombo8 = ui->XPCombo8;
    bimar = ui->bimar;
    Picture1 = ui->Picture1;
    Command4 = ui->Command4;
    XPButton2 = ui->XPButton2;
    XPButton3 = ui->XPButton3;
    Command2 = ui->Command2;
    Command1 = ui->Command1;
    CommandButton1 = ui->CommandButton1;
    Command3 = ui->Command3;
    XTab1 = ui->XTab1;
    XPList1 = ui->XPList1;
    XPList2 = ui->XPList2;
    ListBox1 = ui->ListBox1;
    Text10 = ui->Text10;
    Text67 = ui->Text67;
    Text63 = ui->Text63;
    Text64 = ui->Text64;
    Text65 = ui->Text65;
    XPCheck1 = ui->XPCheck1;
    XPCheck2 = ui->XPCheck2;
    XPCheck3 = ui->XPCheck3;
    XPCheck4 = ui->XPCheck4;
    XPCheck5 = ui->XPCheck5;
    XPCheck6 = ui->XPCheck6;
    XPCheck7 = ui->XPCheck7;
    XPCheck8 = ui->XPCheck8;
    XPCheck9 = ui->XPCheck9;
    XPCheck10 = ui->XPCheck10;
    XPCheck11 = ui->XPCheck11;
    XPCheck12 = ui->XPCheck12;
    XPCheck13 = ui->XPCheck13;
    XPCheck14 = ui->XPCheck14;
    XPCheck15 = ui->XPCheck15;
    XPCheck16 = ui->XPCheck16;
    XPCheck17 = ui->XPCheck17;
    XPCheck18 = ui->XPCheck18;
    XPCheck19 = ui->XPCheck19;
    XPCheck20 = ui->XPCheck20;
    Slider2 = ui->Slider2;
    Combo1 = ui->Combo1;    setWindowTitle(QStringLiteral("پرونده بيمار"));
    // Fixed, but never smaller than its pages need under the program's fonts.
    setFixedSize(size().expandedTo(minimumSizeHint()));

    // The patient frame only shows what the opener copies in.
    for (platform::XPCombo* c : {XPCombo1, XPCombo2, XPCombo3, XPCombo9}) {
        c->lineEdit()->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
    }
    // Starting texts until the opener copies the patient's own values in through setPatientText.
    XPCombo1->setText(QStringLiteral("مرد"));
    XPCombo2->setText(QStringLiteral("خدمات درماني"));
    XPCombo3->setText(QStringLiteral("عادي"));
    XPCombo9->setText(QStringLiteral("کارمندي"));

    // The body chart: the drawing with its 54 marks on it.
    Picture1->setPixmap(QPixmap(clinical::bodyChartImageFile()));
    // One font built once and copied into each mark label.
    QFont markFont(QStringLiteral("B Titr"));
    markFont.setBold(true);
    markFont.setPixelSize(10);
    // Each mark is a child of Picture1, so bodyMarkRect gives its place in the picture's
    // coordinates. The tooltip holds the region text, which Label2_Click and showContent use as
    // the region's line in XPList1.
    for (int i = 0; i < clinical::BodyMarkCount; ++i) {
        auto* mark = new clinical::BodyMarkLabel(Picture1);
        mark->setObjectName(QStringLiteral("Label2_%1").arg(i));
        mark->setGeometry(clinical::bodyMarkRect(i));
        mark->setToolTip(clinical::bodyMarkRegion(i));
        mark->setFont(markFont);
        Label2[static_cast<size_t>(i)] = mark;
        // i is captured by value, so each label reports its own index.
        connect(mark, &clinical::BodyMarkLabel::clicked, this, [this, i] { Label2_Click(i); });
    }

    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(XPButton2, &QPushButton::clicked, this, [this] { XPButton2_Click(); });
    connect(XPButton3, &QPushButton::clicked, this, [this] { XPButton3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(CommandButton1, &QPushButton::clicked, this, [this] { CommandButton1_Click(); });
}

// Drops the connection even when Form_Unload never ran.
frm_files::~frm_files() { closeDatabase(); }

// Resetting destroys the Connection, which closes and removes its named Qt connection; a second
// call does nothing because the pointer is already null.
void frm_files::closeDatabase() { m_conn.reset(); }

void frm_files::Form_Load()
{
    // Every mark starts as an unset "O" before any file is shown; showContent later sets the
    // stored ones.
    for (int i = 0; i < clinical::BodyMarkCount; ++i) {
        Label2[static_cast<size_t>(i)]->setText(QStringLiteral("O"));
        setMark(i, false);
    }
    // If the Connection constructor throws, m_conn is never assigned and stays null. showoffile
    // and Command4_Click both check for that before using it.
    registry::guarded("Form_Load", [&] {
        m_conn = std::make_unique<clinic::Connection>();
        fillLists();
    });
    for (platform::XPCombo* c : {XPCombo5, XPCombo6, XPCombo7, XPCombo8}) {
        // Each pain combo gets the word list of its field. For example XPCombo7 asks painWords for
        // "p_time", and XPCombo8 falls to the last branch, "p_procc".
        const QString field = c == XPCombo5 ? QStringLiteral("p_type")
                              : c == XPCombo6 ? QStringLiteral("p_oncet")
                              : c == XPCombo7 ? QStringLiteral("p_time")
                                              : QStringLiteral("p_procc");
        for (const QString& word : clinical::painWords(field))
            c->AddItem(word);
        // No word is chosen at first, so a pain field shows empty until showContent sets its text.
        c->setListIndex(-1);
    }
    // The window opens on the tab at index 1, its second page.
    XTab1->setCurrentIndex(1);
}

void frm_files::fillLists()
{
    // Runs only from Form_Load, right after m_conn is made, so *m_conn is valid here.
    ClinicalFileStore store(*m_conn);
    Combo1->addItems(store.planTitles());
    // Index -1 and a cleared edit text leave no plan shown until the user picks one.
    Combo1->setCurrentIndex(-1);
    Combo1->clearEditText();
    for (const QString& title : store.qualityTitles())
        XPCombo4->AddItem(title);
    XPCombo4->setListIndex(-1);
}

void frm_files::Form_Unload() { closeDatabase(); }

// ---------------------------------------------------------------------------------------------
QStringList frm_files::patientFrameControls()
{
    // Matched against object names. The list is also the only set of names that setPatientText
    // accepts.
    return {QStringLiteral("Text1"),    QStringLiteral("Text2"),    QStringLiteral("Text3"),
            QStringLiteral("Text4"),    QStringLiteral("Text5"),    QStringLiteral("Text7"),
            QStringLiteral("Text6"),    QStringLiteral("text8"),    QStringLiteral("XPCombo1"),
            QStringLiteral("XPCombo2"), QStringLiteral("XPCombo3"), QStringLiteral("XPCombo9")};
}

void frm_files::setPatientText(const QString& control, const QString& text)
{
    // A name outside this list is ignored, so the opener cannot reach file fields through this
    // call.
    if (!patientFrameControls().contains(control))
        return;
    // The search covers Frame1's children only and tries the combo type first. A name that matches
    // neither type is skipped without a word.
    if (auto* combo = Frame1->findChild<platform::XPCombo*>(control))
        combo->setText(text);
    else if (auto* box = Frame1->findChild<QLineEdit*>(control))
        box->setText(text);
}

// ---------------------------------------------------------------------------------------------
void frm_files::setMark(int index, bool set)
{
    // index must lie in 0..BodyMarkCount-1, because the array is indexed without a check.
    clinical::BodyMarkLabel* mark = Label2[static_cast<size_t>(index)];
    // Label2_Click reads BackStyle() == 1 as "set", so the style and the colour must change
    // together here.
    mark->setBackStyle(set ? 1 : 0);
    mark->setBackColor(set ? Red : White);
}

void frm_files::Label2_Click(int index)
{
    clinical::BodyMarkLabel* mark = Label2[static_cast<size_t>(index)];
    // The tooltip comes from bodyMarkRegion in the constructor and is the exact text of the mark's
    // line in XPList1.
    const QString region = mark->toolTip();
    if (mark->BackStyle() != 1) {
        setMark(index, true);
        XPList1->addItem(region);
        return;
    }
    // For a set mark, the first XPList1 line whose text equals the region is removed. The mark is
    // cleared even when no line matches.
    for (int i = 0; i < XPList1->count(); ++i) {
        if (XPList1->item(i)->text() == region) {
            removeLine(XPList1, i);
            break;
        }
    }
    setMark(index, false);
}

void frm_files::XPButton2_Click()
{
    // Only with a plan list to choose from; the text goes in as it stands, even empty.
    if (Combo1->count() > 0)
        XPList2->addItem(Combo1->currentText());
}

void frm_files::XPButton3_Click()
{
    // Nothing selected gives -1, and then nothing is removed.
    const int row = selectedLine(XPList2);
    if (row >= 0)
        removeLine(XPList2, row);
}

void frm_files::Command2_Click()
{
    const QString path = platform::Pickers::openFile(QString(), QString(), QStringLiteral("*.*"));
    // A cancelled dialog leaves the box as it was.
    if (!path.isEmpty())
        Text66->setText(path);
}

void frm_files::Command1_Click()
{
    // A path of only spaces is ignored; any other text is added exactly as typed, spaces included.
    if (Text66->text().trimmed().isEmpty())
        return;
    ListBox1->addItem(Text66->text());
    // Cleared so that a second click does not add the same path again.
    Text66->clear();
}

void frm_files::Command3_Click()
{
    // An empty list and a list with nothing selected get different messages.
    if (ListBox1->count() == 0) {
        platform::Messages::ok(nothingToRemoveMessage());
        return;
    }
    const int row = selectedLine(ListBox1);
    if (row < 0) {
        platform::Messages::ok(noneChosenToRemoveMessage());
        return;
    }
    removeLine(ListBox1, row);
}

void frm_files::CommandButton1_Click()
{
    const int row = selectedLine(ListBox1);
    if (row < 0) {
        platform::Messages::ok(nothingToShowMessage());
        return;
    }
    // Always as a local file for the desktop to open with its program, never as a command.
    platform::Shell::open(QUrl::fromLocalFile(ListBox1->item(row)->text()).toString());
}

// ---------------------------------------------------------------------------------------------
ClinicalFile frm_files::content() const
{
    // Each fileFields entry names the stored field and where its value lives; the PatientKey entry
    // adds nothing, because Save passes bimar's text to the store itself.
    ClinicalFile file;
    for (const FileField& f : clinical::fileFields()) {
        // Marks are read from their label by index. Any other kind is found by object name
        // anywhere under the window, and a Text entry whose name matches neither box type stores
        // nothing.
        QWidget* control = f.kind == FieldKind::Mark ? Label2[static_cast<size_t>(f.mark)]
                                                     : findChild<QWidget*>(f.control);
        switch (f.kind) {
        case FieldKind::Mark:
            file.values.insert(f.field, Label2[static_cast<size_t>(f.mark)]->isSet());
            break;
        case FieldKind::Text:
            if (auto* box = qobject_cast<QLineEdit*>(control))
                file.values.insert(f.field, box->text());
            else if (auto* many = qobject_cast<clinical::TextBox*>(control))
                file.values.insert(f.field, many->text());
            break;
        case FieldKind::YesNo:
            // A partly checked box counts as yes: every state except Unchecked gives true.
            file.values.insert(f.field, qobject_cast<QCheckBox*>(control)->checkState() != Qt::Unchecked);
            break;
        case FieldKind::Quality:
        case FieldKind::Pain:
            // Quality and pain combos store the text they show, not a list index.
            file.values.insert(f.field, qobject_cast<platform::XPCombo*>(control)->Text());
            break;
        // The intensity always comes from Slider2, whatever control the entry names.
        case FieldKind::Intensity: file.values.insert(f.field, Slider2->value()); break;
        case FieldKind::PatientKey: break;
        }
    }
    // Plans and documents go as plain line lists next to the field values.
    file.plans = lines(XPList2);
    file.documents = lines(ListBox1);
    return file;
}

void frm_files::showContent(const ClinicalFile& file)
{
    // XPList1 is rebuilt from the marks below, so afterwards it holds only the set marks' regions,
    // in fileFields order.
    XPList1->clear();
    for (const FileField& f : clinical::fileFields()) {
        // A field missing from the file gives an invalid QVariant. It reads as false, an empty
        // string or 0, so that control is cleared.
        const QVariant v = file.values.value(f.field);
        QWidget* control = f.kind == FieldKind::Mark ? nullptr : findChild<QWidget*>(f.control);
        switch (f.kind) {
        case FieldKind::Mark:
            setMark(f.mark, v.toBool());
            if (v.toBool())
                XPList1->addItem(clinical::bodyMarkRegion(f.mark));
            break;
        case FieldKind::Text:
            if (auto* box = qobject_cast<QLineEdit*>(control))
                box->setText(v.toString());  // the typing rules show it whole
            else if (auto* many = qobject_cast<clinical::TextBox*>(control))
                many->setText(v.toString());
            break;
        case FieldKind::YesNo:
            qobject_cast<QCheckBox*>(control)->setChecked(v.toBool());
            break;
        case FieldKind::Quality:
        case FieldKind::Pain:
            qobject_cast<platform::XPCombo*>(control)->setText(v.toString());
            break;
        // QSlider::setValue clamps a stored intensity outside the slider's range to the nearest
        // end.
        case FieldKind::Intensity: Slider2->setValue(v.toInt()); break;
        case FieldKind::PatientKey: break;
        }
    }
    setLines(XPList2, file.plans);
    setLines(ListBox1, file.documents);
}

void frm_files::showoffile()
{
    // Cleared first, so any failure below leaves Save refused.
    m_fileLoaded = false;
    try {
        // Without a connection, this takes the same path as a database failure: the window is
        // emptied and the failure reported.
        if (!m_conn)
            throw clinic::DbError(QStringLiteral("no connection to the database"));
        ClinicalFileStore store(*m_conn);
        // Looked up by the key text in bimar; a patient with no stored file gives nullopt.
        const std::optional<ClinicalFile> file = store.load(bimar->text());
        if (!file) {
            showContent(ClinicalFile::empty());
        } else {
            showContent(*file);
            // bimar is rewritten with the key as the store returns it, so Save later uses that
            // form.
            bimar->setText(file->patientKey.toString());
        }
        // Reached only when both the load and the display finished without a DbError.
        m_fileLoaded = true;
    } catch (const clinic::DbError& e) {
        // Never leave another patient's findings on the window.
        showContent(ClinicalFile::empty());
        clinic::reportFailure(e, "showoffile", QStringLiteral("showoffileخطا در "));
    }
}

void frm_files::Command4_Click()
{
    // While bimar still reads the literal "bimar", Save stops with a message before any database
    // check.
    if (bimar->text() == QLatin1String("bimar")) {
        platform::Messages::ok(noPatientMessage());
        return;
    }
    // Refused when showoffile never ran or last failed, or when there is no connection. This
    // window's content is then never written over a file it did not read.
    if (!m_fileLoaded || !m_conn) {
        registry::reportFailure(QStringLiteral("Command4_Click"), notReadMessage());
        return;
    }
    registry::guarded("Command4_Click", [&] {
        ClinicalFileStore store(*m_conn);
        // A throw from save leaves the lambda, so the two selectLast calls run only after a save
        // that returned.
        store.save(bimar->text(), content());
        selectLast(XPList2);
        selectLast(ListBox1);
    });
}
