// The clinical file window on a temporary database, driven through its named controls.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QUrl>
#include <QtTest>

#include "clinical/body_chart.h"
#include "clinical/frm_files.h"
#include "platform/look.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "platform/typing.h"
#include "test_database.h"

using clinical::FieldKind;
using clinical::FileField;
using platform::Forms;
using platform::Messages;

namespace {

// Tests the patient clinical-file window end to end. Each case builds its own TestDatabase and
// opens the window the way another window would: patient frame, key in bimar, then showoffile. It
// drives the controls with simulated keys and clicks, then checks both the widgets and the rows in
// s_files, sick_treat_plan and fileofsick. The helpers open a clinic::Connection for each single
// query or statement, so the checks read the tables directly rather than through the window.
// Failure cases add a trigger or rename a table mid-test and compare a full dump of the tables
// before and after a save.
void typeText(QWidget* box, const QString& text)
{
    // Each character goes in as its own key click, with Qt::Key_unknown and the character as text,
    // so the box's validator and maxLength judge every keystroke; QLineEdit::setText would bypass
    // the validator.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Returns the text of every item in row order, so whole list contents can be compared as one
// QStringList.
QStringList lines(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

QVariant scalar(const QString& sql, const QVariantList& params = {})
{
    // A connection is opened for this one query only, and its single value is returned as a
    // QVariant.
    clinic::Connection c;
    return c.scalar(sql, params);
}

// The box's typing limit as the window's typing rules hold it (0: none).
int typingLimit(QLineEdit* box)
{
    // A box with no validator, or a validator of another kind, makes qobject_cast give null, so it
    // reports 0, the same as having no limit.
    const auto* rules = qobject_cast<const platform::TypingRules*>(box->validator());
    return rules ? rules->limit() : 0;
}

// The table name is spliced into the SQL text because a table cannot be a bound parameter; the
// tests pass only fixed table names.
int count(const QString& table) { return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(); }

void exec(const QString& sql)
{
    // Used for setup behind the window's back: deleting rows, changing a stored value, adding or
    // dropping triggers and renaming tables.
    clinic::Connection c;
    c.exec(sql);
}

// Opens the window as the prescription window does: show, patient frame, key, showoffile.
frm_files* openFor(const QString& key, const QString& family = QStringLiteral("رضايي"))
{
    // Within one test a second call reuses the loaded window, as openedAgainForAnotherPatient
    // checks; after cleanup the next show builds a new one.
    auto* w = Forms::show<frm_files>();
    // Text2 takes the family name and Text1 a label built from the key. Both are patient-frame
    // controls, which the window shows but does not store.
    w->setPatientText(QStringLiteral("Text2"), family);
    w->setPatientText(QStringLiteral("Text1"), QStringLiteral("F-") + key);
    // bimar must hold the key before showoffile reads the file. Save later writes under this key
    // as sick_files.
    w->bimar->setText(key);
    w->showoffile();
    return w;
}

// A plain left click toggles the mark, so two clicks leave it as it was.
void click(clinical::BodyMarkLabel* mark) { QTest::mouseClick(mark, Qt::LeftButton); }

QString planCode(const QString& title)
{
    // Looks a plan's code up by its title, so stored stp_code values can be compared without fixed
    // numbers.
    return scalar(QStringLiteral("SELECT code FROM planoftreat WHERE plan_name = ?"), {title}).toString();
}

// Rows of the three tables, to find anything half-written.
QStringList dump()
{
    clinic::Connection c;
    QStringList rows;
    // fileofsick_away exists only while failedReadRefusesSave has renamed fileofsick; tables that
    // are absent are skipped rather than failing the query.
    for (const char* table : {"s_files", "sick_treat_plan", "fileofsick", "fileofsick_away"}) {
        if (!clinic::tableExists(c, QLatin1String(table)))
            continue;
        // Ordering by rowid keeps the row order stable, so two dumps of unchanged tables compare
        // equal line by line.
        auto q = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            // Each row becomes the table name, a colon and its cells joined by bars; a row with
            // cells 2 and /a in fileofsick gives fileofsick:2|/a.
            rows << QLatin1String(table) + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The procedure name followed by fixed Persian words; failure messages are tested to start with
// this, so failurePrefix("showoffile") starts with showoffile.
QString failurePrefix(const char* procedure) { return QLatin1String(procedure) + QStringLiteral("خطا در "); }

}  // namespace

// Each private slot is one Qt Test case. init and cleanup run around every case, so recorded
// messages, shell opens and queued picks start empty, and no window carries typed values into the
// next case.
class FrmFilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The program folder is set to the resources folder, so the window finds body_chart.png,
        // whose 300 by 457 size freshWindow checks.
        platform::setProgramFolder(QFileInfo(QFINDTESTDATA("../../resources/body_chart.png")).absolutePath());
    }
    void init()
    {
        // Clears the messages shown by earlier cases, since many cases compare Messages::shown()
        // as a whole list.
        Messages::reset();
        platform::Shell::clearRecorded();
        platform::Pickers::reset();
    }
    void cleanup()
    {
        // Unloading and then destroying pending windows makes the next Forms::get or show build a
        // fresh window.
        Forms::unload<frm_files>();
        Forms::destroyPending();
    }

    void freshWindow();
    void boxesLimitTypingOnly();
    void everyFieldThroughSaveAndShow_data();
    void everyFieldThroughSaveAndShow();
    void patientFrameIsShownNeverStored();
    void marksListTheirRegions();
    void markClickedTwiceIsAsBefore();
    void lowerBackSetSavedAndShown();
    void plans();
    void noPlansToChooseFrom();
    void documentButtons();
    void documentPicker();
    void saveWithoutPatient();
    void saveSelectsLastLinesAndSaysNothing();
    void closingUnsavedThenReopening();
    void openedAgainForAnotherPatient();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void failedReadRefusesSave();
    void bodyChartScreenshot();
};

void FrmFilesTest::freshWindow()
{
    TestDatabase db;
    // Forms::get builds the window without showing it and without any patient.
    auto* w = Forms::get<frm_files>();
    QCOMPARE(w->windowTitle(), QStringLiteral("پرونده بيمار"));
    // Its designed size, grown where the pages need more under the program's fonts; fixed.
    QVERIFY(w->width() >= 826 && w->height() >= 703);
    // An equal minimum and maximum size means the user cannot resize the window.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->XTab1->count(), 6);
    // It opens on Master information, index 1, not on the body chart at index 0.
    QCOMPARE(w->XTab1->currentIndex(), 1);
    const QStringList tabs = {QStringLiteral("Body Chart"), QStringLiteral("Master information"),
                              QStringLiteral("Physical Examination"), QStringLiteral("Special Testing"),
                              QStringLiteral("Other inf."), QStringLiteral("files of ")};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(w->XTab1->tabText(i), tabs.at(i));
    // Every mark starts as an unfilled O on white. Its tooltip and rectangle come from the
    // body-chart tables, and it is a child of Picture1, so its geometry is relative to the
    // picture.
    for (int i = 0; i < clinical::BodyMarkCount; ++i) {
        clinical::BodyMarkLabel* mark = w->Label2[static_cast<size_t>(i)];
        QCOMPARE(mark->objectName(), QStringLiteral("Label2_%1").arg(i));
        QCOMPARE(mark->text(), QStringLiteral("O"));
        QCOMPARE(mark->BackStyle(), 0);
        QCOMPARE(mark->BackColor(), 0xFFFFFF);
        QCOMPARE(mark->toolTip(), clinical::bodyMarkRegion(i));
        QCOMPARE(mark->geometry(), clinical::bodyMarkRect(i));
        QCOMPARE(mark->parentWidget(), w->Picture1);
    }
    QCOMPARE(w->Picture1->pixmap().size(), QSize(300, 457));
    QCOMPARE(w->XPList1->count(), 0);
    QCOMPARE(w->XPList2->count(), 0);
    QCOMPARE(w->ListBox1->count(), 0);
    // With no patient chosen, bimar still holds its design text; saveWithoutPatient shows that
    // Save refuses that text as a key.
    QCOMPARE(w->bimar->text(), QStringLiteral("bimar"));
    QCOMPARE(w->XPCombo1->Text(), QStringLiteral("مرد"));
    QCOMPARE(w->XPCombo2->Text(), QStringLiteral("خدمات درماني"));
    QCOMPARE(w->XPCombo3->Text(), QStringLiteral("عادي"));
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("کارمندي"));
    // Plans and qualities by title, nothing chosen; the pain words in their code order.
    QCOMPARE(w->Combo1->count(), count(QStringLiteral("planoftreat")));
    // The first item equals the alphabetically first plan_name, so the list is sorted by title.
    QCOMPARE(w->Combo1->itemText(0), scalar(QStringLiteral("SELECT plan_name FROM planoftreat ORDER BY plan_name")).toString());
    QCOMPARE(w->Combo1->currentText(), QString());
    QCOMPARE(w->XPCombo4->ListCount(), count(QStringLiteral("qualityofpain")));
    QCOMPARE(w->XPCombo4->Text(), QString());
    // The pain-word combos hold a fixed list of three words rather than table rows; index 2 is the
    // last word.
    QCOMPARE(w->XPCombo7->ListCount(), 3);
    QCOMPARE(w->XPCombo7->itemText(2), QStringLiteral("Early morning"));
    QCOMPARE(w->XPCombo8->itemText(2), QStringLiteral("Constant"));
    for (platform::XPCombo* c : {w->XPCombo5, w->XPCombo6, w->XPCombo7, w->XPCombo8})
        QCOMPARE(c->Text(), QString());
    QCOMPARE(w->Slider2->minimum(), 0);
    QCOMPARE(w->Slider2->maximum(), 10);
    QCOMPARE(w->Slider2->value(), 0);
    // Untouched, the window's content equals the empty file, and fileLoaded stays false until
    // showoffile reads a file.
    QCOMPARE(w->content().values, clinical::ClinicalFile::empty().values);
    QVERIFY(!w->fileLoaded());
}

void FrmFilesTest::boxesLimitTypingOnly()
{
    TestDatabase db;
    auto* w = Forms::get<frm_files>();
    // These TypingRules limits act on typing: Text9 takes 120 characters, Text13 8, Text21 10,
    // Text25 3 and Text56 50.
    QCOMPARE(typingLimit(w->Text9), 120);
    QCOMPARE(typingLimit(w->Text13), 8);
    QCOMPARE(typingLimit(w->Text21), 10);
    QCOMPARE(typingLimit(w->Text25), 3);
    // Text25 takes focus only by a click, not by Tab.
    QCOMPARE(w->Text25->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(typingLimit(w->Text56), 50);
    // Text63 is limited through QLineEdit::maxLength instead of a validator.
    QCOMPARE(w->Text63->maxLength(), 150);
    QCOMPARE(w->Text10->maxLength(), 0);
    // Typing ten characters into the 8-character box keeps the first eight, so 1403/05/20 becomes
    // 1403/05/.
    typeText(w->Text13, QStringLiteral("1403/05/20"));
    QCOMPARE(w->Text13->text(), QStringLiteral("1403/05/"));
    // Typing 151 characters stops at 150.
    typeText(w->Text63, QString(151, QLatin1Char('x')));
    QCOMPARE(w->Text63->text().size(), 150);

    // A longer stored text is shown whole and saved back unchanged; typing cannot lengthen it.
    const QString longText(200, QChar(0x0628));
    {
        // Inserted directly, because a 200-character value beyond both box limits cannot be typed
        // in.
        clinic::Connection c;
        c.exec(QStringLiteral("INSERT INTO s_files (sick_files, chief_comp, mri_cts) VALUES (4, ?, ?)"),
               {longText, longText});
    }
    openFor(QStringLiteral("4"));
    QCOMPARE(w->Text9->text(), longText);
    QCOMPARE(w->Text63->text(), longText);
    // The typed z is refused because the text is already over the limit, yet the longer text is
    // not cut down.
    typeText(w->Text9, QStringLiteral("z"));
    QCOMPARE(w->Text9->text(), longText);
    w->Command4->click();
    QCOMPARE(scalar(QStringLiteral("SELECT chief_comp FROM s_files WHERE sick_files = 4")).toString(), longText);
    QCOMPARE(scalar(QStringLiteral("SELECT mri_cts FROM s_files WHERE sick_files = 4")).toString(), longText);
    // A shorter file afterwards gives the box its own limit back.
    openFor(QStringLiteral("5"));
    // Patient 5 has no file, so Text9 shows the empty file with its 120-character limit.
    QCOMPARE(typingLimit(w->Text9), 120);
}

void FrmFilesTest::everyFieldThroughSaveAndShow_data()
{
    QTest::addColumn<int>("index");  // in the field list
    // One row per field of fileFields except the patient key. Each row is named by its column and
    // control, for example chief_comp Text9.
    for (int i = 0; i < clinical::fileFields().size(); ++i) {
        const FileField& f = clinical::fileFields().at(i);
        if (f.kind != FieldKind::PatientKey)
            QTest::newRow(qPrintable(f.field + QLatin1Char(' ') + f.control)) << i;
    }
}

void FrmFilesTest::everyFieldThroughSaveAndShow()
{
    QFETCH(int, index);
    const FileField& f = clinical::fileFields().at(index);
    TestDatabase db;
    auto* w = openFor(QStringLiteral("5"));
    // Marks are taken from Label2 by index; every other field is found by its control's object
    // name.
    QWidget* control = f.kind == FieldKind::Mark ? w->Label2[static_cast<size_t>(f.mark)]
                                                 : w->findChild<QWidget*>(f.control);
    QVERIFY2(control, qPrintable(f.control));
    QVariant shown;   // what the window holds after the user's input
    QVariant stored;  // what the column must hold
    // The value contains a single quote and the row index, so each field gets its own value and a
    // quote in the text must survive the save. For index 12 it is v'12 ی ک 1.
    const QString typed = QStringLiteral("v'%1 ی ک 1").arg(index);
    switch (f.kind) {
    case FieldKind::Mark:
        click(w->Label2[static_cast<size_t>(f.mark)]);
        shown = true;
        stored = 1;
        break;
    case FieldKind::Text:
        // The first three characters go in alone. Boxes limited to 3 or fewer stop there; others
        // get the rest typed after.
        typeText(control, typed.left(3));  // the ROM boxes take three characters
        if (auto* line = qobject_cast<QLineEdit*>(control); line == nullptr || typingLimit(line) == 0 || typingLimit(line) > 3)
            typeText(control, typed.mid(3));
        // The expected value is the typed text cut to the box limit, so a limit of 3 keeps v'1 for
        // index 12.
        if (auto* line = qobject_cast<QLineEdit*>(control); line && typingLimit(line) > 0)
            shown = stored = typed.left(typingLimit(line));
        else
            shown = stored = typed;
        break;
    case FieldKind::YesNo:
        qobject_cast<QCheckBox*>(control)->click();
        shown = true;
        stored = 1;
        break;
    case FieldKind::Quality: {
        auto* combo = qobject_cast<platform::XPCombo*>(control);
        // Quality combos show the name Throbbing, while the column stores that name's code from
        // qualityofpain.
        combo->setCurrentIndex(combo->findText(QStringLiteral("Throbbing")));
        shown = QStringLiteral("Throbbing");
        stored = scalar(QStringLiteral("SELECT code FROM qualityofpain WHERE q_name = 'Throbbing'"));
        break;
    }
    case FieldKind::Pain: {
        auto* combo = qobject_cast<platform::XPCombo*>(control);
        // The last word is chosen, and the stored value is its 1-based position, equal to
        // ListCount; for XPCombo7 that is Early morning, stored as 3.
        combo->setCurrentIndex(combo->ListCount() - 1);
        shown = combo->itemText(combo->ListCount() - 1);
        stored = combo->ListCount();
        break;
    }
    case FieldKind::Intensity:
        // The slider value is both shown and stored as the number 7.
        w->Slider2->setValue(7);
        shown = stored = 7;
        break;
    case FieldKind::PatientKey: break;
    }
    // Checked before saving, so content() already reflects the edit.
    QCOMPARE(w->content().values.value(f.field), shown);
    w->Command4->click();
    QCOMPARE(Messages::shown(), QStringList());
    // Exactly one s_files row exists, keyed 5, and it holds the value in this field's column.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM s_files")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT %1 FROM s_files WHERE sick_files = 5").arg(f.field)).toString(),
             stored.toString());
    QCOMPARE(scalar(QStringLiteral("SELECT sick_files FROM s_files")).toLongLong(), 5);
    // Every other field holds its empty value.
    clinical::ClinicalFile expected = clinical::ClinicalFile::empty();
    // Expected is the empty file with only this field changed, which is what showing patient 5
    // again must give.
    expected.values[f.field] = shown;

    // Another patient without a file: the empty file. Then this one again: the field is back.
    openFor(QStringLiteral("6"));
    // Patient 6 has no row, so every field is cleared, and the mark list is emptied too.
    QCOMPARE(w->content().values, clinical::ClinicalFile::empty().values);
    QCOMPARE(w->XPList1->count(), 0);
    openFor(QStringLiteral("5"));
    QCOMPARE(w->bimar->text(), QStringLiteral("5"));
    QCOMPARE(w->content().values, expected.values);
    // A mark also comes back as its region line in XPList1 and as a filled label with BackStyle 1
    // and BackColor 255, which bodyChartScreenshot finds painted red.
    if (f.kind == FieldKind::Mark) {
        QCOMPARE(lines(w->XPList1), QStringList{clinical::bodyMarkRegion(f.mark)});
        QCOMPARE(w->Label2[static_cast<size_t>(f.mark)]->BackStyle(), 1);
        QCOMPARE(w->Label2[static_cast<size_t>(f.mark)]->BackColor(), 255);
    }
}

void FrmFilesTest::patientFrameIsShownNeverStored()
{
    TestDatabase db;
    auto* w = Forms::show<frm_files>();
    const QStringList names = frm_files::patientFrameControls();
    // Twelve frame controls. Each is given its own name plus " text", so every check shows which
    // control got which value.
    QCOMPARE(names.size(), 12);
    for (const QString& name : names)
        w->setPatientText(name, name + QStringLiteral(" text"));
    QCOMPARE(w->Text7->text(), QStringLiteral("Text7 text"));
    QCOMPARE(w->text8->text(), QStringLiteral("text8 text"));
    QCOMPARE(w->XPCombo9->Text(), QStringLiteral("XPCombo9 text"));
    // Frame boxes are read-only to the user, which leaves setPatientText as the way in.
    QVERIFY(w->Text2->isReadOnly());
    QVERIFY(w->XPCombo2->lineEdit()->isReadOnly());
    // A name outside the frame is ignored.
    w->setPatientText(QStringLiteral("Text9"), QStringLiteral("x"));
    QCOMPARE(w->Text9->text(), QString());
    w->bimar->setText(QStringLiteral("8"));
    // showoffile leaves the frame texts as they were, and Save still writes a row for key 8.
    w->showoffile();
    QCOMPARE(w->Text2->text(), QStringLiteral("Text2 text"));
    w->Command4->click();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM s_files WHERE sick_files = 8")).toInt(), 1);
}

void FrmFilesTest::marksListTheirRegions()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("3"));
    // While editing, lines follow click order: mark 5 first, then mark 1.
    click(w->Label2[5]);
    click(w->Label2[1]);
    QCOMPARE(lines(w->XPList1), (QStringList{QStringLiteral("کتف راست"), QStringLiteral("چشم راست")}));
    QCOMPARE(w->Label2[5]->BackStyle(), 1);
    QCOMPARE(w->Label2[5]->BackColor(), 255);
    // Clicking a set mark clears it, takes out its line and returns it to white, while mark 1
    // stays set.
    click(w->Label2[5]);
    QCOMPARE(lines(w->XPList1), QStringList{QStringLiteral("چشم راست")});
    QCOMPARE(w->Label2[5]->BackStyle(), 0);
    QCOMPARE(w->Label2[5]->BackColor(), 0xFFFFFF);
    QCOMPARE(w->Label2[1]->BackStyle(), 1);
    // Saved and shown again: in mark order.
    click(w->Label2[40]);
    click(w->Label2[0]);
    w->Command4->click();
    // After saving and reloading, lines follow mark index order 0, 1, 40 rather than click order
    // 40, 0.
    openFor(QStringLiteral("3"));
    QCOMPARE(lines(w->XPList1), (QStringList{QStringLiteral("سر"), QStringLiteral("چشم راست"),
                                             QStringLiteral("پشت آرنج راست")}));
}

void FrmFilesTest::markClickedTwiceIsAsBefore()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("3"));
    click(w->Label2[10]);
    const QStringList before = lines(w->XPList1);
    // Mark 22 is set and then cleared, so the list returns to exactly its earlier lines.
    click(w->Label2[22]);
    click(w->Label2[22]);
    QCOMPARE(lines(w->XPList1), before);
    QCOMPARE(w->Label2[22]->BackStyle(), 0);
    QVERIFY(!w->Label2[22]->isSet());
    // A list line typed away does not stop the mark from clearing.
    w->XPList1->clear();
    // isSet follows the label's own state, so mark 10 is cleared even though the list no longer
    // has its line.
    click(w->Label2[10]);
    QVERIFY(!w->Label2[10]->isSet());
}

void FrmFilesTest::lowerBackSetSavedAndShown()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("21"));
    // Mark index 53 is stored in column body54, since the columns count from 1.
    click(w->Label2[53]);
    w->Command4->click();
    QCOMPARE(scalar(QStringLiteral("SELECT body54 FROM s_files WHERE sick_files = 21")).toInt(), 1);
    // Unloading forces a new window, so the mark must come back from the database rather than from
    // the old widgets.
    Forms::unload<frm_files>();
    Forms::destroyPending();
    w = openFor(QStringLiteral("21"));
    QVERIFY(w->Label2[53]->isSet());
    QCOMPARE(lines(w->XPList1), QStringList{QStringLiteral("کمر")});
    // A stored -1 shows the mark clear.
    exec(QStringLiteral("UPDATE s_files SET body54 = -1 WHERE sick_files = 21"));
    // showoffile on the same window reads the row again; the value -1 leaves mark 53 clear and no
    // line in the list.
    w->showoffile();
    QVERIFY(!w->Label2[53]->isSet());
    QCOMPARE(w->XPList1->count(), 0);
}

void FrmFilesTest::plans()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("2"));
    // Nothing chosen: an empty line.
    w->XPButton2->click();
    // Add with nothing chosen appends one empty line.
    QCOMPARE(lines(w->XPList2), QStringList{QString()});
    // Adding the same title twice gives two lines, because duplicates are allowed.
    w->Combo1->setCurrentIndex(w->Combo1->findText(QStringLiteral("Stretching")));
    w->XPButton2->click();
    w->XPButton2->click();
    // A typed title that is not in planoftreat is still added to the list.
    w->Combo1->setEditText(QStringLiteral("Dry needling"));
    w->XPButton2->click();
    QCOMPARE(lines(w->XPList2), (QStringList{QString(), QStringLiteral("Stretching"), QStringLiteral("Stretching"),
                                             QStringLiteral("Dry needling")}));
    // "<" without a selection does nothing and says nothing.
    w->XPList2->setCurrentRow(-1);
    w->XPList2->clearSelection();
    w->XPButton3->click();
    QCOMPARE(w->XPList2->count(), 4);
    // Row 0, the empty line, is removed, and afterwards nothing is left selected.
    w->XPList2->setCurrentRow(0);
    w->XPButton3->click();
    QCOMPARE(w->XPList2->count(), 3);
    QCOMPARE(w->XPList2->selectedItems().size(), 0);
    // Save turns titles into codes. The two Stretching lines store its code twice; Dry needling,
    // which has no code, is stored as 0.
    w->Command4->click();
    const QString stretching = planCode(QStringLiteral("Stretching"));
    clinic::Connection c;
    auto q = c.exec(QStringLiteral("SELECT stp_code FROM sick_treat_plan WHERE scode = 2 ORDER BY rowid"));
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString();
    QCOMPARE(codes, (QStringList{stretching, stretching, QStringLiteral("0")}));
    // On reload, the 0 row does not come back as a line; only the Stretching lines return.
    openFor(QStringLiteral("2"));
    QCOMPARE(lines(w->XPList2), (QStringList{QStringLiteral("Stretching"), QStringLiteral("Stretching")}));
    // Emptied and saved: no plan rows left for the patient.
    w->XPList2->clear();
    w->Command4->click();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick_treat_plan WHERE scode = 2")).toInt(), 0);
    // Removing from the emptied list also shows no message.
    w->XPButton3->click();
    QCOMPARE(Messages::shown(), QStringList());
}

void FrmFilesTest::noPlansToChooseFrom()
{
    TestDatabase db;
    // With planoftreat empty, Add does nothing, even for text typed into the combo.
    exec(QStringLiteral("DELETE FROM planoftreat"));
    auto* w = openFor(QStringLiteral("2"));
    w->Combo1->setEditText(QStringLiteral("Typed plan"));
    w->XPButton2->click();
    QCOMPARE(w->XPList2->count(), 0);
}

void FrmFilesTest::documentButtons()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("2"));
    // View and remove on an empty list each show their own message, recorded in click order.
    w->CommandButton1->click();
    w->Command3->click();
    QCOMPARE(Messages::shown(), (QStringList{QStringLiteral("هيچ موردي براي نمايش ملاحظه نشد"),
                                             QStringLiteral("هيچ موردي براي حذف يافت نشد")}));
    Messages::clearShown();
    // Blanks only: nothing added, the blanks stay.
    typeText(w->Text66, QStringLiteral("   "));
    w->Command1->click();
    QCOMPARE(w->ListBox1->count(), 0);
    QCOMPARE(w->Text66->text(), QStringLiteral("   "));
    // Paths are kept exactly as typed, surrounding spaces included, and the same path may be added
    // twice.
    w->Text66->setText(QStringLiteral(" /home/clinic/scan 1.pdf "));
    w->Command1->click();
    w->Text66->setText(QStringLiteral("/home/clinic/x-ray.jpg"));
    w->Command1->click();
    w->Text66->setText(QStringLiteral("/home/clinic/x-ray.jpg"));
    w->Command1->click();
    QCOMPARE(lines(w->ListBox1), (QStringList{QStringLiteral(" /home/clinic/scan 1.pdf "),
                                              QStringLiteral("/home/clinic/x-ray.jpg"),
                                              QStringLiteral("/home/clinic/x-ray.jpg")}));
    // Each successful add clears the box.
    QCOMPARE(w->Text66->text(), QString());
    // Entries but none selected.
    w->ListBox1->setCurrentRow(-1);
    w->ListBox1->clearSelection();
    w->CommandButton1->click();
    w->Command3->click();
    // On a list that has entries, the remove message differs from the empty-list one.
    QCOMPARE(Messages::shown(), (QStringList{QStringLiteral("هيچ موردي براي نمايش ملاحظه نشد"),
                                             QStringLiteral("هيچ موردي براي حذف انتخاب  نشد")}));
    // No selection means nothing is handed to the shell.
    QCOMPARE(platform::Shell::opened(), QStringList());
    // Opened as a local file, never as an address or a command; a file-like scheme stays a file.
    Messages::clearShown();
    w->Text66->setText(QStringLiteral("http://example.com/x;rm -rf ~"));
    w->Command1->click();
    // Row 1 is x-ray.jpg and row 3 is the http text just added.
    w->ListBox1->setCurrentRow(1);
    w->CommandButton1->click();
    w->ListBox1->setCurrentRow(3);
    w->CommandButton1->click();
    const QStringList opened = platform::Shell::opened();
    QCOMPARE(opened.size(), 2);
    // The shell receives file URLs built with QUrl::fromLocalFile, so the http text becomes the
    // path of a file URL, not a web address.
    QCOMPARE(opened.at(0), QUrl::fromLocalFile(QStringLiteral("/home/clinic/x-ray.jpg")).toString());
    QCOMPARE(QUrl(opened.at(1)).scheme(), QStringLiteral("file"));
    QCOMPARE(QUrl(opened.at(1)).toLocalFile(), QStringLiteral("http://example.com/x;rm -rf ~"));
    // Remove the selected one at once, without a question.
    w->ListBox1->setCurrentRow(1);
    // Row 1 goes, leaving the scan, the second x-ray and the http text.
    w->Command3->click();
    QCOMPARE(w->ListBox1->count(), 3);
    QCOMPARE(Messages::shown(), QStringList());
    w->Command4->click();
    // The documents are saved and come back in list order.
    openFor(QStringLiteral("2"));
    QCOMPARE(lines(w->ListBox1), (QStringList{QStringLiteral(" /home/clinic/scan 1.pdf "),
                                              QStringLiteral("/home/clinic/x-ray.jpg"),
                                              QStringLiteral("http://example.com/x;rm -rf ~")}));
    // Emptied and saved: no document rows left for the patient.
    w->ListBox1->clear();
    w->Command4->click();
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM fileofsick WHERE scode = 2")).toInt(), 0);
}

void FrmFilesTest::documentPicker()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("2"));
    // Pickers::queue supplies the next answer of the file dialog that Command2 opens.
    platform::Pickers::queue(QStringLiteral("/home/clinic/report.pdf"));
    w->Command2->click();
    QCOMPARE(w->Text66->text(), QStringLiteral("/home/clinic/report.pdf"));
    // Cancelled: the box keeps what it shows.
    platform::Pickers::queue(QString());
    w->Command2->click();
    QCOMPARE(w->Text66->text(), QStringLiteral("/home/clinic/report.pdf"));
    // Both queued answers were used, one for each click.
    QCOMPARE(platform::Pickers::pending(), 0);
}

void FrmFilesTest::saveWithoutPatient()
{
    TestDatabase db;
    auto* w = Forms::show<frm_files>();
    // These edits are made before any patient is set.
    click(w->Label2[3]);
    w->Text9->setText(QStringLiteral("x"));
    w->Command4->click();
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("هيچ بيماري براي تشکيل پرونده مشخص نشده است.")});
    // An empty dump means no row was written in any of the tables.
    QCOMPARE(dump(), QStringList());
    // Also after showoffile found nothing for the design text.
    w->showoffile();
    Messages::clearShown();
    w->Command4->click();
    QCOMPARE(Messages::shown(), QStringList{QStringLiteral("هيچ بيماري براي تشکيل پرونده مشخص نشده است.")});
    QCOMPARE(dump(), QStringList());
}

void FrmFilesTest::saveSelectsLastLinesAndSaysNothing()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("2"));
    // This builds two plan lines and one document line.
    w->Combo1->setCurrentIndex(0);
    w->XPButton2->click();
    w->Combo1->setCurrentIndex(1);
    w->XPButton2->click();
    w->Text66->setText(QStringLiteral("/a"));
    w->Command1->click();
    w->Text9->setText(QStringLiteral("kept"));
    w->Command4->click();
    QCOMPARE(Messages::shown(), QStringList());
    // After the save, the last line of each list is selected: row 1 of the plans and row 0 of the
    // single document.
    QCOMPARE(w->XPList2->selectedItems().size(), 1);
    QCOMPARE(w->XPList2->row(w->XPList2->selectedItems().first()), 1);
    QCOMPARE(w->ListBox1->row(w->ListBox1->selectedItems().first()), 0);
    QCOMPARE(w->Text9->text(), QStringLiteral("kept"));
    // Save leaves the window open and keeps its texts.
    QVERIFY(w->isVisible());
}

void FrmFilesTest::closingUnsavedThenReopening()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("11"));
    click(w->Label2[7]);
    w->Text9->setText(QStringLiteral("stored"));
    w->Command4->click();
    click(w->Label2[8]);
    w->Text9->setText(QStringLiteral("not stored"));
    w->Text68->setText(QStringLiteral("not stored either"));
    // Closing drops the unsaved mark 8, Text9 and Text68 edits without asking; destroyPending
    // completes the unload.
    w->close();
    Forms::destroyPending();
    QVERIFY(!Forms::isLoaded<frm_files>());
    QCOMPARE(Messages::shown(), QStringList());
    w = openFor(QStringLiteral("11"));
    QVERIFY(w->Label2[7]->isSet());
    QVERIFY(!w->Label2[8]->isSet());
    // Only mark 7's region line is listed, because mark 8 was never saved.
    QCOMPARE(lines(w->XPList1), QStringList{QStringLiteral("بازوي راست")});
    QCOMPARE(w->Text9->text(), QStringLiteral("stored"));
    QCOMPARE(w->Text68->text(), QString());
}

void FrmFilesTest::openedAgainForAnotherPatient()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("31"), QStringLiteral("First"));
    click(w->Label2[30]);
    w->XPCheck4->click();
    w->Combo1->setCurrentIndex(2);
    w->XPButton2->click();
    w->Text66->setText(QStringLiteral("/first.pdf"));
    w->Command1->click();
    w->Command4->click();
    // The same window, another patient without a file: the empty file, and Save writes only there.
    auto* again = openFor(QStringLiteral("32"), QStringLiteral("Second"));
    // The loaded window is returned again rather than a second one being built.
    QCOMPARE(again, w);
    QCOMPARE(w->Text2->text(), QStringLiteral("Second"));
    QCOMPARE(w->content().values, clinical::ClinicalFile::empty().values);
    QCOMPARE(w->XPList2->count(), 0);
    QCOMPARE(w->ListBox1->count(), 0);
    w->Text12->setText(QStringLiteral("knee"));
    w->Command4->click();
    QCOMPARE(count(QStringLiteral("s_files")), 2);
    // Patient 31's ref_to stays empty, so the Text12 edit reached only patient 32.
    QCOMPARE(scalar(QStringLiteral("SELECT ref_to FROM s_files WHERE sick_files = 31")).toString(), QString());
    // Mark 30 is stored as body31, which stays 0 for patient 32; nothing was copied from 31.
    QCOMPARE(scalar(QStringLiteral("SELECT body31 FROM s_files WHERE sick_files = 32")).toInt(), 0);
    // Patient 31 keeps its one plan row after the save for 32.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick_treat_plan WHERE scode = 31")).toInt(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM fileofsick WHERE scode = 32")).toInt(), 0);
    openFor(QStringLiteral("31"));
    QVERIFY(w->Label2[30]->isSet());
    QVERIFY(w->XPCheck4->isChecked());
    QCOMPARE(lines(w->ListBox1), QStringList{QStringLiteral("/first.pdf")});
}

void FrmFilesTest::failedSaveChangesNothing_data()
{
    // Each row gives a trigger's timing and table, and the patient to edit. Patient 1 already has
    // a file, so its row is updated; patient 2 has none, so its row is inserted. The WHEN rows let
    // the first insert through and refuse the second, so the save fails partway through a list.
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("patient");
    QTest::newRow("file row edited") << "BEFORE UPDATE ON s_files" << "1";
    QTest::newRow("file row added") << "BEFORE INSERT ON s_files" << "2";
    QTest::newRow("plans deleted") << "BEFORE DELETE ON sick_treat_plan" << "1";
    QTest::newRow("first plan row") << "BEFORE INSERT ON sick_treat_plan" << "1";
    QTest::newRow("second plan row")
        << "BEFORE INSERT ON sick_treat_plan WHEN (SELECT count(*) FROM sick_treat_plan WHERE scode = NEW.scode) = 1"
        << "1";
    QTest::newRow("documents deleted") << "BEFORE DELETE ON fileofsick" << "1";
    QTest::newRow("first document row") << "BEFORE INSERT ON fileofsick" << "2";
    QTest::newRow("second document row")
        << "BEFORE INSERT ON fileofsick WHEN (SELECT count(*) FROM fileofsick WHERE scode = NEW.scode) = 1" << "1";
}

void FrmFilesTest::failedSaveChangesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QString, patient);
    TestDatabase db;
    auto* w = openFor(QStringLiteral("1"));
    click(w->Label2[12]);
    w->Combo1->setCurrentIndex(0);
    w->XPButton2->click();
    w->Text66->setText(QStringLiteral("/old.pdf"));
    w->Command1->click();
    // Patient 1 gets a file with one plan and one document before any trigger exists.
    w->Command4->click();
    // The patient's file with two plans and two documents, edited in every part.
    openFor(patient);
    click(w->Label2[44]);
    w->Text9->setText(QStringLiteral("new"));
    w->Combo1->setCurrentIndex(3);
    w->XPButton2->click();
    w->XPButton2->click();
    for (const char* path : {"/new1.pdf", "/new2.pdf"}) {
        w->Text66->setText(QLatin1String(path));
        w->Command1->click();
    }
    // typed is the window's content before the failing save, the reference for both the kept edits
    // and the later row counts.
    const clinical::ClinicalFile typed = w->content();
    const QStringList before = dump();
    // The trigger aborts the chosen statement with RAISE(ABORT). The dump taken just before must
    // still match afterwards, so nothing of the save may remain.
    exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(trigger));
    w->Command4->click();
    // One message is shown, and it starts with the Command4_Click failure prefix.
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY2(Messages::shown().first().startsWith(failurePrefix("Command4_Click")), qPrintable(Messages::shown().first()));
    // The engine's own English words stay in the log; the user reads Persian.
    QVERIFY(!Messages::shown().first().contains(QStringLiteral("Unable to fetch row")));
    QCOMPARE(dump(), before);
    // The window keeps what was typed, and saves it once the fault is gone.
    QCOMPARE(w->content().values, typed.values);
    // Once the trigger is dropped, the same click saves the kept edits. The message count stays at
    // 1, so a save that works says nothing.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    w->Command4->click();
    QCOMPARE(Messages::shown().size(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM s_files WHERE sick_files = ?"), {patient.toInt()}).toInt(), 1);
    // The stored row counts match the window's plan and document lists.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sick_treat_plan WHERE scode = ?"), {patient.toInt()}).toInt(),
             typed.plans.size());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM fileofsick WHERE scode = ?"), {patient.toInt()}).toInt(),
             typed.documents.size());
    QCOMPARE(scalar(QStringLiteral("SELECT chief_comp FROM s_files WHERE sick_files = ?"), {patient.toInt()}).toString(),
             QStringLiteral("new"));
}

void FrmFilesTest::failedReadRefusesSave()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("1"));
    click(w->Label2[2]);
    w->Text9->setText(QStringLiteral("first patient"));
    w->Command4->click();
    // With fileofsick renamed, showoffile's read of the documents fails.
    exec(QStringLiteral("ALTER TABLE fileofsick RENAME TO fileofsick_away"));
    openFor(QStringLiteral("1"));
    QCOMPARE(Messages::shown().size(), 1);
    QVERIFY(Messages::shown().first().startsWith(failurePrefix("showoffile")));
    // Nothing of the file is left on the window, and Save stores nothing.
    QVERIFY(!w->fileLoaded());
    QCOMPARE(w->content().values, clinical::ClinicalFile::empty().values);
    const QStringList before = dump();
    // Save after the failed read is refused with a Command4_Click failure message, and the dump
    // shows no change.
    w->Command4->click();
    QCOMPARE(Messages::shown().size(), 2);
    QVERIFY(Messages::shown().at(1).startsWith(failurePrefix("Command4_Click")));
    QCOMPARE(dump(), before);
    exec(QStringLiteral("ALTER TABLE fileofsick_away RENAME TO fileofsick"));
    // With the table back, showoffile on the same window reads the whole file again.
    w->showoffile();
    QVERIFY(w->fileLoaded());
    QCOMPARE(w->Text9->text(), QStringLiteral("first patient"));
    w->Text9->setText(QStringLiteral("saved again"));
    w->Command4->click();
    // No new message is added by the save that works.
    QCOMPARE(Messages::shown().size(), 2);
    QCOMPARE(scalar(QStringLiteral("SELECT chief_comp FROM s_files WHERE sick_files = 1")).toString(),
             QStringLiteral("saved again"));
}

// A dozen marks on the drawing; CLINIC_SCREENSHOTS names a folder to keep the picture in.
void FrmFilesTest::bodyChartScreenshot()
{
    TestDatabase db;
    auto* w = openFor(QStringLiteral("7"));
    w->setPatientText(QStringLiteral("Text3"), QStringLiteral("مريم"));
    w->setPatientText(QStringLiteral("Text7"), QStringLiteral("1234567890"));
    // Twelve marks spread over the chart, the last at index 53.
    const QList<int> marks = {0, 2, 5, 9, 12, 19, 25, 31, 38, 43, 48, 53};
    for (int i : marks)
        click(w->Label2[static_cast<size_t>(i)]);
    QCOMPARE(w->XPList1->count(), marks.size());
    // The Body Chart page, index 0, must be current for the marks to appear in the grab.
    w->XTab1->setCurrentIndex(0);
    const QImage shot = w->grab().toImage();
    // Each set mark is painted red where it lies.
    for (int i : marks) {
        // A point 2 pixels inside each label's top-left corner, mapped into window coordinates so
        // it can be read from the grabbed image.
        const QPoint centre = w->Label2[static_cast<size_t>(i)]->mapTo(w, w->Label2[static_cast<size_t>(i)]->rect().topLeft() + QPoint(2, 2));
        // A set mark is pure red at that point: red 255, green 0.
        QCOMPARE(QColor(shot.pixel(centre)).red(), 255);
        QCOMPARE(QColor(shot.pixel(centre)).green(), 0);
    }
    const QString folder = qEnvironmentVariable("CLINIC_SCREENSHOTS");
    // Without the variable the pixel checks still run, but no pictures are written.
    if (folder.isEmpty())
        return;
    QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("frm_files_body_chart.png"))));
    // The other tabs, 1 to 5, are saved as frm_files_tab1.png through frm_files_tab5.png.
    for (int tab = 1; tab < w->XTab1->count(); ++tab) {
        w->XTab1->setCurrentIndex(tab);
        QVERIFY(w->grab().save(QDir(folder).filePath(QStringLiteral("frm_files_tab%1.png").arg(tab))));
    }
}

// Creates the application object that Qt Test needs and runs every private slot of FrmFilesTest in
// turn.
QTEST_MAIN(FrmFilesTest)
#include "test_frm_files.moc"
