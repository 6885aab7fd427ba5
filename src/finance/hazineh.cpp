/*
 * Runs the expense register window. Form_Load opens one connection, empties the report work table,
 * and builds the expense set and the three vocabulary lookups; the handlers test these before use.
 * The paging buttons move the recordset, and showing() copies the current row into the boxes with
 * m_showing set, so combo changes leave the stored codes as they are. Each code box and its combo
 * follow each other through the textChanged and combo signals, and the chain stops once the text
 * already matches. Save, delete, refresh and the report do their database work inside guarded,
 * which reports any exception under the procedure name.
 */
#include "hazineh.h"

#include "common/persian_date_check.h"

#include "ui_hazineh.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QtDebug>

#include "finance/vocabulary_window.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"

using platform::Messages;

namespace {
// Command7_Click asks this question before deleting; a No answer shows kNotDeleted and changes
// nothing.
const QString kConfirmDelete = QStringLiteral("آيا با اطمينان مي خواهيد اين رکورد حذف شود");
const QString kNotDeleted = QStringLiteral("حذف نشد");
// guarded joins this prefix with the procedure name to make the failure text.
const QString kErrorIn = QStringLiteral("خطا در ");
const QString kNoKeyYet = QStringLiteral("autocode");
// ExpenseReport turns this file name into a full path with ReportControl::templatePath.
const QString kTemplate = QStringLiteral("rep_hazineh.rpt");
}  // namespace

hazineh::hazineh(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::hazineh>())
{
    ui->setupUi(this);
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Combo1 = ui->Combo1;
    Text3 = ui->Text3;
    Text4 = ui->Text4;
    Combo2 = ui->Combo2;
    Text5 = ui->Text5;
    Combo3 = ui->Combo3;
    Text6 = ui->Text6;
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    Command7 = ui->Command7;
    Command8 = ui->Command8;
    Check1 = ui->Check1;
    Label3 = ui->Label3;
    MaskEdBox1 = ui->MaskEdBox1;
    Label2 = ui->Label2;
    MaskEdBox2 = ui->MaskEdBox2;
    Command3 = ui->Command3;
    Command4 = ui->Command4;
    Command5 = ui->Command5;
    Command6 = ui->Command6;
    Command10 = ui->Command10;
    Command9 = ui->Command9;
    Command11 = ui->Command11;
    Command12 = ui->Command12;
    Command13 = ui->Command13;
    rec = ui->rec;
    // Label1[0] is the caption that Command1_Click passes to the date check together with the date
    // box.
    Label1 = {ui->Label1_0, ui->Label1_1, ui->Label1_2, ui->Label1_3,
              ui->Label1_4, ui->Label1_5, ui->Label1_6};

    // The date box and both report range boxes share one mask. ExpenseBoxes::date therefore
    // carries the masked text, placeholders included, and the range boxes are trimmed before the
    // report uses them.
    for (platform::MaskEdBox* box : {Text1, MaskEdBox1, MaskEdBox2})
        box->setMask(QStringLiteral("##/##/##"));

    connect(Command1, &QPushButton::clicked, this, &hazineh::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &hazineh::Command2_Click);
    connect(Command7, &QPushButton::clicked, this, &hazineh::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &hazineh::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &hazineh::Command9_Click);
    connect(Command11, &QPushButton::clicked, this, &hazineh::Command11_Click);
    connect(Command12, &QPushButton::clicked, this, &hazineh::Command12_Click);
    connect(Command13, &QPushButton::clicked, this, &hazineh::Command13_Click);
    connect(Command3, &QPushButton::clicked, this, &hazineh::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &hazineh::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &hazineh::Command5_Click);
    connect(Command10, &QPushButton::clicked, this, &hazineh::Command10_Click);
    connect(Command6, &QPushButton::clicked, this, &hazineh::Command6_Click);
    connect(Check1, &QCheckBox::clicked, this, &hazineh::Check1_Click);

    // Every real change, typed or written by the window; the chains end because writing the
    // text a control already shows changes nothing.
    connect(Text2, &QLineEdit::textChanged, this, &hazineh::Text2_Change);
    connect(Text4, &QLineEdit::textChanged, this, &hazineh::Text4_Change);
    connect(Text5, &QLineEdit::textChanged, this, &hazineh::Text5_Change);
    connect(Combo1, &platform::XPCombo::Change, this, &hazineh::Combo1_Change);
    connect(Combo2, &platform::XPCombo::Change, this, &hazineh::Combo2_Change);
    connect(Combo3, &platform::XPCombo::Change, this, &hazineh::Combo3_Change);
    // Picking an item from a combo's list (Click) pairs the code box in the same way as a typed
    // change.
    connect(Combo1, &platform::XPCombo::Click, this, &hazineh::Combo1_Change);
    connect(Combo2, &platform::XPCombo::Click, this, &hazineh::Combo2_Change);
    connect(Combo3, &platform::XPCombo::Click, this, &hazineh::Combo3_Change);
}

hazineh::~hazineh() = default;

// Returns true only when step finished. Any std::exception is reported under procedure and turns
// into false, which ExpenseReport uses to stop before it starts a report.
bool hazineh::guarded(const char* procedure, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        clinic::reportFailure(e, procedure, kErrorIn + QLatin1String(procedure));
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
void hazineh::Form_Load()
{
    // Refresh starts in the button face colour. The vocabulary buttons switch it to reminderColour
    // until Command10_Click runs again.
    setCommand10BackColour(QApplication::palette().color(QPalette::Button));
    // The report range controls start hidden, and Check1_Click shows and hides them together.
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label2, MaskEdBox1, MaskEdBox2, Command6})
        w->hide();
    setKeyPreview(true);
    guarded("Form_Load", [this] {
        // If any step here throws, guarded reports it and the members after it stay null. Most
        // handlers return early while rs is null, and Command10_Click returns while haz is null.
        db = std::make_unique<clinic::Connection>();
        // The work table starts empty on each load, and only ExpenseReport fills it.
        finance::emptyExpenseReport(*db);
        rs = std::make_unique<finance::ExpenseSet>(*db);
        haz = std::make_unique<finance::VocabularyLookup>(*db, QStringLiteral("hazinehha"),
                                                          QStringLiteral("h_code"), QStringLiteral("h_name"));
        tvs = std::make_unique<finance::VocabularyLookup>(*db, QStringLiteral("karkonan"),
                                                          QStringLiteral("k_code"), QStringLiteral("k_name"));
        mhz = std::make_unique<finance::VocabularyLookup>(*db, QStringLiteral("hazin_mahal"),
                                                          QStringLiteral("h_code"), QStringLiteral("h_name"));
        // On the first expense, not shown: the boxes stay empty.
        if (rs->recordset().recordCount() > 0)
            rs->recordset().moveFirst();
        // Runs after all three lookups exist, because fillCombos reads each of them.
        fillCombos();
    });
}

void hazineh::Form_Unload()
{
    // The set and the lookups keep a reference to the connection, so they are released first and
    // db last.
    rs.reset();
    haz.reset();
    tvs.reset();
    mhz.reset();
    db.reset();
}

void hazineh::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    // Set first and undone in default, so only F1 (New), F2 (Save) and F5 (Delete) count as
    // handled.
    handled = true;
    switch (event->key()) {
    case Qt::Key_F1:
        Command2_Click();
        break;
    case Qt::Key_F2:
        Command1_Click();
        break;
    case Qt::Key_F5:
        Command7_Click();
        break;
    default:
        handled = false;
    }
}

// Appends each vocabulary's titles in table order without clearing first. Command10_Click
// therefore clears the combos before it calls this again.
void hazineh::fillCombos()
{
    // The combos keep their texts while items are added.
    for (const QString& t : haz->titles())
        Combo1->AddItem(t);
    for (const QString& t : tvs->titles())
        Combo2->AddItem(t);
    for (const QString& t : mhz->titles())
        Combo3->AddItem(t);
}

// ---------------------------------------------------------------------------------------------
QString hazineh::mhzn2s(const QString& code) { return mhz ? mhz->titleOf(code) : QString(); }
// Each of these returns an empty title while its lookup is not built, that is, before a successful
// Form_Load or after Form_Unload.
QString hazineh::tvstn2s(const QString& code) { return tvs ? tvs->titleOf(code) : QString(); }
QString hazineh::hn2s(const QString& code) { return haz ? haz->titleOf(code) : QString(); }

// Writes the combo only when the title differs. The combo's own change handler then finds the same
// code, sees the code box already holds it, and the chain ends there.
void hazineh::pairCodeToTitle(finance::VocabularyLookup* set, QLineEdit* code, platform::XPCombo* combo)
{
    if (!set)
        return;
    guarded("Text_Change", [&] {
        const QString title = set->titleOf(code->text());
        if (combo->Text() != title)
            combo->setText(title);
    });
}

void hazineh::pairTitleToCode(finance::VocabularyLookup* set, platform::XPCombo* combo, QLineEdit* code)
{
    // A stored code that no entry holds (or whose title an earlier code shares) is shown as
    // stored: taking the code back from the title would change it, and Save would store that.
    if (!set || m_showing)
        return;
    guarded("Combo_Change", [&] {
        const QString found = set->codeOf(combo->Text());
        if (code->text() != found)
            code->setText(found);
    });
}

// Text2 with Combo1 are kinds, Text4 with Combo2 are staff, Text5 with Combo3 are places.
void hazineh::Text2_Change() { pairCodeToTitle(haz.get(), Text2, Combo1); }
void hazineh::Text4_Change() { pairCodeToTitle(tvs.get(), Text4, Combo2); }
void hazineh::Text5_Change() { pairCodeToTitle(mhz.get(), Text5, Combo3); }
void hazineh::Combo1_Change() { pairTitleToCode(haz.get(), Combo1, Text2); }
void hazineh::Combo2_Change() { pairTitleToCode(tvs.get(), Combo2, Text4); }
void hazineh::Combo3_Change() { pairTitleToCode(mhz.get(), Combo3, Text5); }

// ---------------------------------------------------------------------------------------------
void hazineh::showing()
{
    // With no current row the boxes keep what they show.
    if (!rs || !rs->hasCurrent())
        return;
    const finance::ExpenseBoxes b = rs->current();
    // The rollback restores m_showing on return, so only the combo changes raised while these
    // boxes are written skip the title-to-code step.
    const QScopedValueRollback<bool> showingRow(m_showing, true);
    // rec carries the row's key, and Save reads it to choose between changing that row and adding
    // one.
    rec->setText(QString::number(rs->currentKey()));
    Text1->setText(b.date);
    Text2->setText(b.kind);
    Text3->setText(b.amount);
    Text4->setText(b.staff);
    Text5->setText(b.place);
    Text6->setPlainText(b.description);
}

void hazineh::Command13_Click()
{
    if (!rs)
        return;
    guarded("Command13_Click", [this] {
        if (rs->recordset().isEmpty())
            return;  // nothing to move to: silently
        rs->recordset().moveFirst();
        showing();
    });
}

void hazineh::Command9_Click()
{
    if (!rs)
        return;
    guarded("Command9_Click", [this] {
        if (rs->recordset().isEmpty())
            return;
        rs->recordset().moveLast();
        showing();
    });
}

// Steps forward and, on passing the end, goes back to the last row, so Next on the last row keeps
// it on show. Form_Load sits on the first row without showing it, so the first Next after loading
// shows the second expense.
void hazineh::Command11_Click()
{
    if (!rs)
        return;
    guarded("Command11_Click", [this] {
        clinic::Recordset& set = rs->recordset();
        if (set.bof())
            return;
        set.moveNext();
        if (set.eof())
            set.moveLast();
        showing();
    });
}

// Steps back and, on passing the beginning, returns to the first row, so Previous on the first row
// keeps it on show.
void hazineh::Command12_Click()
{
    if (!rs)
        return;
    guarded("Command12_Click", [this] {
        clinic::Recordset& set = rs->recordset();
        if (set.bof())
            return;
        set.movePrevious();
        if (set.bof())
            set.moveFirst();
        showing();
    });
}

// ---------------------------------------------------------------------------------------------
void hazineh::Command2_Click()
{
    // Code boxes are cleared before the combos, so any title that clearing them pairs in is then
    // overwritten with empty text.
    Text1->setText(QString());
    for (QLineEdit* box : {Text2, Text3, Text4, Text5})
        box->clear();
    Text6->clear();
    for (platform::XPCombo* combo : {Combo1, Combo2, Combo3})
        combo->setText(QString());
    // rec is cleared as well, because Save chooses between changing and adding by the key that rec
    // shows.
    rec->clear();
}

void hazineh::Command1_Click()
{
    if (!rs)
        return;
    // Both checks run before any database work, and if either one refuses, nothing is written.
    if (!DateBoxAccepted(Text1->Text(), Label1[0]->text()) || !platform::numberBoxesRead(this))
        return;
    guarded("Command1_Click", [this] {
        const finance::ExpenseBoxes boxes{Text1->Text(), Text2->text(), Text3->text(),
                                          Text4->text(), Text5->text(), Text6->toPlainText()};
        // Returns the key of the row changed or added.
        const qint64 key = rs->save(rec->text(), boxes);
        // The key on show, so that the next Save corrects this row instead of adding another.
        rec->setText(QString::number(key));
        // The amount as stored: a box shows what its save wrote.
        Text3->setText(finance::shownNumber(finance::storedAmount(boxes.amount)));
    });
}

void hazineh::Command7_Click()
{
    if (!rs)
        return;
    // A No answer leaves the set and the boxes untouched.
    if (!Messages::yesNo(kConfirmDelete)) {
        Messages::ok(kNotDeleted);
        return;
    }
    guarded("Command7_Click", [this] {
        // The key comes from rec. With no row shown, nothing is deleted, but the set is still
        // reopened and moves to its first row.
        rs->remove(rec->text());
        // Reopening drops the deleted row from the set before it is positioned again.
        rs->reopen();
        if (rs->recordset().recordCount() > 0) {
            rs->recordset().moveFirst();
            showing();
        } else {
            // When no expense is left, the boxes are emptied as for New.
            Command2_Click();
        }
    });
}

void hazineh::Command8_Click() { platform::Forms::unload(this); }

// ---------------------------------------------------------------------------------------------
void hazineh::Command3_Click()
{
    // The class is written as ::haz because the member haz, the kinds lookup, hides the class name
    // inside hazineh.
    platform::Forms::show<::haz>();
    // The combos do not follow edits in the vocabulary windows, so Refresh is tinted until it
    // reloads them.
    setCommand10BackColour(reminderColour());
}

void hazineh::Command4_Click()
{
    platform::Forms::show<kelerk>();
    setCommand10BackColour(reminderColour());
}

void hazineh::Command5_Click()
{
    platform::Forms::show<mahhaz>();
    setCommand10BackColour(reminderColour());
}

void hazineh::Command10_Click()
{
    if (!haz)
        return;
    guarded("Command10_Click", [this] {
        // All three lookups must read their tables again before fillCombos, or the lists would
        // show the old titles.
        tvs->reopen();
        haz->reopen();
        mhz->reopen();
        const QString kind = Combo1->Text();
        const QString staff = Combo2->Text();
        const QString place = Combo3->Text();
        for (platform::XPCombo* combo : {Combo1, Combo2, Combo3})
            combo->Clear();
        fillCombos();
        // The fresh lists give the code boxes their codes.
        Combo1->setText(kind);
        Combo2->setText(staff);
        Combo3->setText(place);
    });
    // This runs outside guarded, so the colour returns to the button face even when the refresh
    // failed.
    setCommand10BackColour(QApplication::palette().color(QPalette::Button));
}

QColor hazineh::Command10BackColour() const { return Command10->palette().color(QPalette::Button); }

void hazineh::setCommand10BackColour(const QColor& colour)
{
    QPalette p = Command10->palette();
    p.setColor(QPalette::Button, colour);
    Command10->setPalette(p);
    // The button's background is then painted from its palette, so the new Button colour shows.
    Command10->setAutoFillBackground(true);
}

void hazineh::Check1_Click()
{
    // Visibility follows Label3 rather than the check state, so all five controls always switch
    // together.
    const bool show = Label3->isHidden();
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label2, MaskEdBox1, MaskEdBox2, Command6})
        w->setVisible(show);
}

// ---------------------------------------------------------------------------------------------
void hazineh::Command6_Click() { ExpenseReport(); }

bool hazineh::ExpenseReport()
{
    // A run of its own on a connection of its own; a failure leaves the work table as it was
    // and starts no report.
    const bool filled = guarded("ExpenseReport", [this] {
        clinic::Connection run;
        // Both ends are trimmed and passed as text. The connection closes when the lambda returns,
        // before the report reads the table.
        finance::fillExpenseReport(run, MaskEdBox1->Text().trimmed(), MaskEdBox2->Text().trimmed());
    });
    // A failed fill returns here, so cr1 is neither set up nor run.
    if (!filled)
        return false;
    cr1.setReportFileName(platform::ReportControl::templatePath(kTemplate));
    cr1.setShowPreview(true);
    // Shows a preview of rep_hazineh.rpt and returns the report control's own result.
    return cr1.run();
}
