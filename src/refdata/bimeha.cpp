/*
 * Maintains the insurers table `bime` in a frameless fixed-size window with its own connection.
 * Rows are ordered by bim_name, List1 holds their titles, and showing copies the current row into
 * the boxes. EditMode (Browse, Edit, Add, captioned in Lablex) moves from Browse to Edit on typing
 * in an entry box, to Add through Command2, and back to Browse after a save. An insurer's share is
 * kept either as a percentage (Textbox4, Option1) or as rials (Text4, Option2): each is converted
 * into the other against the tariff in Text3, and text8's real franchise is recomputed on any
 * change of those three boxes. Every procedure runs inside reportingErrors, which reports a thrown
 * std::exception and ends that procedure.
 */
#include "bimeha.h"

#include "ui_bimeha.h"

#include "common/failure_report.h"
#include "platform/box_number.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"
#include "platform/typing.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QValidator>

namespace {

// The window's own texts.
const QString kEmptyTitle = QStringLiteral("عنوان  نبايد خالي باشد!") + QChar(0x200C) + QChar(0x200C);
const QString kStandardCode = QStringLiteral("شما مجاز به حذف کدهاي استاندارد نيستيد");
const QString kDeleteQuestion = QStringLiteral("آيا از حذف اين ركورد مطمئن هستيد؟");
const QString kDeleteTitle = QStringLiteral("حذف");
const QString kNothingToDelete = QStringLiteral("!ركوردي براي حذف موجود نيست");
const QString kLastRowDeleted = QStringLiteral("ركورد حذف شده آخرين ركورد بوده و ركوردي براي نمايش موجود نيست!") + QChar(0x200C) + QChar(0x200C);
const QString kSaveBeforeExit = QStringLiteral("آيا قبل از خروج تغييرات ذخيره شود؟");
const QString kErrorIn = QStringLiteral("خطا در ");

// Typing limits, in characters, for the percentage box and the rial share box.
constexpr int kPercentLength = 3;
constexpr int kRialShareLength = 10;

// Runs one procedure of the window; a failure is reported as "<procedure>خطا در " and ends it
// (the engine's words go to the log).
template <class F>
void reportingErrors(const QString& procedure, F&& f)
{
    // Only std::exception and types derived from it are caught; anything else propagates out of
    // the procedure.
    try {
        f();
    } catch (const std::exception& e) {
        // The log name is the trimmed procedure, so " showing" is logged as "showing"; the message
        // shown uses the untrimmed name followed by kErrorIn.
        clinic::reportFailure(e, qPrintable(procedure.trimmed()), procedure + kErrorIn, false);
    }
}

// A field as a box shows it: empty for Null, numbers as plain decimals.
QString boxText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // Integer and floating fields alike are formatted by NumberText from a double.
        return NumberText(v.toDouble());
    default:
        return v.toString();
    }
}

// The number a box holds, bound as a whole number when it is one.
QVariant boxNumber(const QLineEdit* box)
{
    const double v = platform::numberInBox(box);
    // A value equal to its truncation is bound as qint64: 12.0 binds 12, while 12.5 stays a
    // double.
    if (v == static_cast<double>(static_cast<qint64>(v)))
        return static_cast<qint64>(v);
    return v;
}

// The K cap: an empty box is no cap, stored as an empty field (a 0 would cap every list at 0).
QVariant capNumber(const QLineEdit* box)
{
    // A whitespace-only box also counts as empty and stores Null.
    if (box->text().trimmed().isEmpty())
        return QVariant();
    return boxNumber(box);
}

}  // namespace

bimeha::bimeha(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::bimeha>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The window takes its layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    List1 = ui->List1;
    Textbox1 = ui->Textbox1;
    TextBox3 = ui->TextBox3;
    Text7 = ui->Text7;
    Textbox2 = ui->Textbox2;
    Text1 = ui->Text1;
    Text5 = ui->Text5;
    Text2 = ui->Text2;
    Text3 = ui->Text3;
    Option1 = ui->Option1;
    Textbox4 = ui->Textbox4;
    Option2 = ui->Option2;
    Text4 = ui->Text4;
    Text9 = ui->Text9;
    Text12 = ui->Text12;
    Text13 = ui->Text13;
    Text14 = ui->Text14;
    Text6 = ui->Text6;
    Text11 = ui->Text11;
    Text15 = ui->Text15;
    text8 = ui->text8;
    Text10 = ui->Text10;
    Lablex = ui->Lablex;
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    Command7 = ui->Command7;
    Command8 = ui->Command8;

    // The share boxes limit typing only: the window writes converted shares longer than the
    // percentage box. The footer's length is the .ui's, kept by its box.
    platform::limitTyping(Textbox4, kPercentLength);
    platform::limitTyping(Text4, kRialShareLength);

    connect(Command2, &QPushButton::clicked, this, &bimeha::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &bimeha::Command1_Click);
    connect(Command7, &QPushButton::clicked, this, &bimeha::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &bimeha::Command8_Click);

    // A title chosen with the mouse, or with the keys while the list has the focus.
    connect(List1, &QListWidget::itemClicked, this, &bimeha::List1_Click);
    // currentRowChanged also fires when the list is cleared or refilled by code, with row -1 after
    // clear. Only a change that follows a key press inside List1 (flagged by eventFilter) shows an
    // insurer, and the flag is reset after every change.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_listKeyMove && row >= 0)
            List1_Click();
        m_listKeyMove = false;
    });

    // Exactly one share box is enabled at a time. The franchise is recomputed here because the
    // mode, not only the boxes, decides it.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        Textbox4->setEnabled(true);
        Text4->setEnabled(false);
        recomputeRealFranchise();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (!on)
            return;
        Text4->setEnabled(true);
        Textbox4->setEnabled(false);
        recomputeRealFranchise();
    });
    // clicked comes only from the user, unlike toggled, so setChecked calls from code never move
    // the focus.
    connect(Option1, &QRadioButton::clicked, this, &bimeha::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &bimeha::Option2_Click);

    // The real franchise follows every change of the tariff and the share, whoever makes it.
    for (QLineEdit* box : {Text3, Text4, Textbox4})
        connect(box, &QLineEdit::textChanged, this, &bimeha::recomputeRealFranchise);

    // Reactions to the user's own typing only.
    connect(Text4, &QLineEdit::textEdited, this, &bimeha::Text4_Change);
    connect(Textbox4, &QLineEdit::textEdited, this, &bimeha::Textbox4_Change);
    connect(Text9, &QLineEdit::textEdited, this, &bimeha::Text9_Change);
    // Each entry box gets both the key filter and the edit signal, so typing and pasting alike
    // switch Browse to Edit.
    for (QLineEdit* box : entryBoxes()) {
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, &bimeha::EntryBox_KeyPress);
    }
    List1->installEventFilter(this);
}

bimeha::~bimeha() = default;

QList<QLineEdit*> bimeha::entryBoxes() const
{
    // Textbox1, Textbox2, Text9 and the bank boxes are not here; Text9 reaches EntryBox_KeyPress
    // through Text9_Change.
    return {TextBox3, Text7, Textbox2, Text1, Text5, Text2, Text3, Textbox4, Text4, Text6};
}

bool bimeha::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving a box means the focus went to another control of this window.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Textbox2)
                Textbox2_LostFocus();
            else if (watched == Text4)
                Text4_LostFocus();
            else if (watched == Textbox4)
                Textbox4_LostFocus();
        }
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab only moves the focus; it types nothing.
        const bool types = !key->text().isEmpty() && key->key() != Qt::Key_Tab
                           && key->key() != Qt::Key_Backtab;
        // The flag is set before List1 handles the key, so the currentRowChanged that key causes
        // is known to come from the keyboard.
        if (watched == List1)
            m_listKeyMove = true;
        else if (types)
            EntryBox_KeyPress();
    } else if (event->type() == QEvent::FocusIn && watched == List1) {
        m_listKeyMove = false;
    }
    // The filter only observes: the base's answer decides whether the event goes on.
    return platform::Window::eventFilter(watched, event);
}

void bimeha::Form_Load()
{
    EditMode = ::EditMode::Browse;
    Command1->setEnabled(true);
    // With key preview on, the window sees key presses first; Form_KeyDown maps F1, F2 and F5.
    setKeyPreview(true);
    reportingErrors(QStringLiteral("Form_Load"), [this] {
        db = std::make_unique<clinic::Connection>(clinic::DataFolder::databaseFile());
        rs = std::make_unique<clinic::Recordset>(*db, QStringLiteral("bime"), clinic::Criteria{},
                                                 QStringLiteral("bim_name"));
        // On an empty table there is no list and nothing is shown.
        if (!rs->isEmpty()) {
            rs->moveFirst();
            FillTitleList();
            showing();
        }
    });
    Lablex->setText(ModeCaption(EditMode));
    // The window opens with an empty counter box, so a save adds an insurer.
    emptyBoxes({Textbox1, Textbox2, Text3, Text4, Text2, Text5, Text6, Text7});
    Text11->clear();

    adjustSize();
    // Centres on the window's screen, or the primary screen when it has none yet.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void bimeha::Form_Unload()
{
    rs.reset();
    db.reset();
}

void bimeha::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    // Only F1, F2 and F5 are swallowed; any other key is left unhandled.
    handled = true;
    switch (event->key()) {
    case Qt::Key_F1: Command2_Click(); break;
    case Qt::Key_F2: Command1_Click(); break;
    case Qt::Key_F5: Command7_Click(); break;
    default: handled = false;
    }
}

void bimeha::setMode(::EditMode mode)
{
    EditMode = mode;
    Lablex->setText(ModeCaption(EditMode));
}

void bimeha::emptyBoxes(std::initializer_list<QLineEdit*> boxes)
{
    for (QLineEdit* box : boxes)
        box->clear();
}

ShareMode bimeha::shareMode() const
{
    if (Option1->isChecked())
        return ShareMode::Percent;
    if (Option2->isChecked())
        return ShareMode::Rial;
    // Neither option is checked before the first insurer is shown.
    return ShareMode::None;
}

InsurerShares bimeha::sharesOnShow() const
{
    InsurerShares s;
    s.mode = shareMode();
    s.governmentTariff = platform::numberInBox(Text3);
    s.percent = platform::numberInBox(Textbox4);
    s.rials = platform::numberInBox(Text4);
    s.discountedFranchise = platform::numberInBox(Text9);
    return s;
}

void bimeha::recomputeRealFranchise()
{
    text8->setText(NumberText(sharesOnShow().realFranchise()));
}

void bimeha::FillTitleList()
{
    // The list is rebuilt from the recordset's order, so its rows match rs's bim_name order.
    List1->clear();
    if (!rs || rs->isEmpty())
        return;
    QStringList titles;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        titles << rs->text(QStringLiteral("bim_name"));
    List1->addItems(titles);
    // Without a matching title the first insurer stays current.
    rs->moveFirst();
    rs->findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), Textbox2->text()));
}

void bimeha::showing()
{
    reportingErrors(QStringLiteral(" showing"), [this] { showingUnguarded(); });
}

void bimeha::showingUnguarded()
{
    // With no current row the boxes keep their text.
    if (!rs || !rs->hasCurrent())
        return;
    auto field = [this](const char* name) { return boxText(rs->value(QString::fromLatin1(name))); };
    Textbox1->setText(field("bimcode"));
    TextBox3->setText(field("bim_code"));
    Textbox2->setText(field("bim_name"));
    Textbox4->setText(field("bim_sahm"));
    Text1->setText(field("numof_k"));
    Text11->setPlainText(field("pfooter"));
    Text6->setText(field("filname"));
    Text2->setText(field("mab_khosoosi"));
    Text3->setText(field("mab_dolati"));
    Text4->setText(field("bim_sahm_rial"));
    Text5->setText(field("tedad_ozv"));
    Text7->setText(field("phis_code"));
    Text9->setText(field("takhfif"));
    Text12->setText(field("hesab_no"));
    Text13->setText(field("kind_hesab"));
    Text14->setText(field("bank"));
    Text15->setText(field("form_code"));

    // The mode stored for the percentage decides the option. Checking it runs the toggled handler,
    // which enables the right box and recomputes text8.
    if (InsurerShares::storedMode(platform::numberInBox(Textbox4)) == ShareMode::Percent)
        Option1->setChecked(true);
    else
        Option2->setChecked(true);
    const InsurerShares s = sharesOnShow();
    // Both figures are computed from the boxes just written, not from stored fields.
    Text10->setText(NumberText(s.governmentShareWithDiscount()));
    text8->setText(NumberText(s.realFranchise()));
}

void bimeha::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item || !rs)
        return;
    reportingErrors(QStringLiteral("List1_Click"), [this, item] {
        // findFirst by title finds the first insurer with that title. The focus moves to TextBox3
        // even when none is found.
        if (rs->findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), item->text())))
            showing();
        TextBox3->setFocus();
    });
}

void bimeha::Option1_Click() { Textbox4->setFocus(); }

void bimeha::Option2_Click() { Text4->setFocus(); }

void bimeha::Textbox2_LostFocus()
{
    if (!rs)
        return;
    reportingErrors(QStringLiteral("Textbox2_LostFocus"), [this] {
        // An unknown title leaves the mode alone, so a new title typed in Add mode stays an
        // addition.
        if (!rs->findFirst(clinic::Criteria::text(QStringLiteral("bim_name"), Textbox2->text())))
            return;
        setMode(::EditMode::Edit);
        Command1->setEnabled(true);
        // The insurer already on show is not shown again: that would throw away what the
        // user has typed into its other boxes.
        if (rs->key() != static_cast<qint64>(platform::numberInBox(Textbox1)))
            showing();
    });
}

void bimeha::Text4_Change()
{
    // While typing rials, the percentage follows through percentOf. The rounded wholePercentOf is
    // written only when the box is left. A zero or empty rial amount leaves Textbox4 as it is.
    Option2->setChecked(true);
    const double rials = platform::numberInBox(Text4);
    if (rials > 0)
        Textbox4->setText(NumberText(InsurerShares::percentOf(rials, platform::numberInBox(Text3))));
}

void bimeha::Text4_LostFocus()
{
    const double rials = platform::numberInBox(Text4);
    if (rials > 0)
        Textbox4->setText(
            NumberText(InsurerShares::wholePercentOf(rials, platform::numberInBox(Text3))));
}

void bimeha::Textbox4_Change() { Option1->setChecked(true); }

void bimeha::Textbox4_LostFocus()
{
    const double percent = platform::numberInBox(Textbox4);
    // A zero or empty percentage leaves the rial box as it is.
    if (percent > 0)
        Text4->setText(NumberText(InsurerShares::rialsOf(percent, platform::numberInBox(Text3))));
}

void bimeha::Text9_Change() { EntryBox_KeyPress(); }

void bimeha::EntryBox_KeyPress()
{
    // Only Browse turns into Edit, and only when the list has at least one title; Add stays Add,
    // and an empty table stays Browse.
    if (List1->count() >= 1 && EditMode == ::EditMode::Browse) {
        setMode(::EditMode::Edit);
        Command1->setEnabled(true);
    }
}

void bimeha::Command2_Click()
{
    reportingErrors(QStringLiteral("Command2_Click"), [this] { newInsurer(); });
}

void bimeha::newInsurer()
{
    setMode(::EditMode::Add);
    Command1->setEnabled(true);
    // The code, the percentage, the K limit and the share option stay for the next insurer.
    emptyBoxes({Textbox1, Textbox2, Text3, Text4, Text2, Text5, Text6, Text7, text8, Text9});
    Text11->clear();
    emptyBoxes({Text12, Text13, Text14, Text15});
    // Both share boxes are enabled whatever the option, until an option is toggled again.
    Text3->setEnabled(true);
    Text4->setEnabled(true);
    Textbox2->setFocus();
}

void bimeha::Command1_Click() { saveReported(); }

bool bimeha::saveReported()
{
    // stored stays false when save throws, so a caller sees a failed save.
    bool stored = false;
    reportingErrors(QStringLiteral("Command1_Click"), [this, &stored] { stored = save(); });
    return stored;
}

bool bimeha::save()
{
    // A title of spaces only counts as empty.
    if (Textbox2->text().trimmed().isEmpty()) {
        platform::Messages::ok(kEmptyTitle);
        Textbox2->setFocus();
        return false;
    }
    if (!platform::numberBoxesRead(this))
        return false;
    if (!rs)
        throw clinic::DbError(QStringLiteral("bime is not open"));
    // Every reader takes the standard code as a whole number; the table takes nothing else.
    const std::optional<qint64> code = insurerCodeFromText(TextBox3->text());
    if (!code)
        throw clinic::DbError(QStringLiteral("bim_code is not a whole number"));

    qint64 key = -1;
    try {
        // The counter box decides the row: a matching bimcode is edited, anything else, an empty
        // box included, adds a row.
        if (rs->findFirst(clinic::Criteria::number(QStringLiteral("bimcode"), Textbox1->text())))
            rs->edit();
        else
            rs->addNew();
        rs->setValue(QStringLiteral("bim_code"), *code);
        rs->setValue(QStringLiteral("phis_code"), Text7->text());
        rs->setValue(QStringLiteral("bim_name"), Textbox2->text());
        rs->setValue(QStringLiteral("numof_k"), capNumber(Text1));
        rs->setValue(QStringLiteral("mab_khosoosi"), boxNumber(Text2));
        rs->setValue(QStringLiteral("filname"), Text6->text().trimmed());
        rs->setValue(QStringLiteral("pfooter"), Text11->toPlainText().trimmed());
        rs->setValue(QStringLiteral("mab_dolati"), boxNumber(Text3));
        rs->setValue(QStringLiteral("tedad_ozv"), boxNumber(Text5));
        // Only the chosen form of the share is stored, and the other is set to 0: Option1 with 20
        // stores bim_sahm 20 and bim_sahm_rial 0. With neither option checked, the rial branch
        // runs.
        if (Option1->isChecked()) {
            rs->setValue(QStringLiteral("bim_sahm"), boxNumber(Textbox4));
            rs->setValue(QStringLiteral("bim_sahm_rial"), 0);
        } else {
            rs->setValue(QStringLiteral("bim_sahm_rial"), boxNumber(Text4));
            rs->setValue(QStringLiteral("bim_sahm"), 0);
        }
        rs->setValue(QStringLiteral("takhfif"), boxNumber(Text9));
        rs->setValue(QStringLiteral("hesab_no"), Text12->text().trimmed());
        rs->setValue(QStringLiteral("kind_hesab"), Text13->text().trimmed());
        rs->setValue(QStringLiteral("bank"), Text14->text().trimmed());
        rs->setValue(QStringLiteral("form_code"), Text15->text().trimmed());
        key = rs->update();
    } catch (...) {
        // A failed write cancels the pending edit or addition before the error goes up to
        // reportingErrors.
        if (rs->editing())
            rs->cancelUpdate();
        throw;
    }

    // FillTitleList positions rs on the first row with this title; the key check moves it to the
    // row just written when that is another.
    FillTitleList();
    // Another insurer may carry the same title: show the one just written.
    if (!rs->hasCurrent() || rs->key() != key)
        rs->moveToKey(key);
    setMode(::EditMode::Browse);
    // Save stays disabled until typing or Command2 enables it again.
    Command1->setEnabled(false);
    showing();
    return true;
}

void bimeha::Command7_Click()
{
    reportingErrors(QStringLiteral("Command7_Click"), [this] { remove(); });
}

void bimeha::remove()
{
    // The code box is checked first, before any database read.
    if (isStandardInsurerCode(platform::numberInBox(TextBox3))) {
        platform::Messages::ok(kStandardCode);
        return;
    }
    if (!rs)
        throw clinic::DbError(QStringLiteral("bime is not open"));
    // The row deleted is found by its key, so its stored code is guarded too: a standard
    // insurer whose code box has been retyped stays.
    const clinic::Criteria byKey = clinic::Criteria::text(QStringLiteral("bimcode"), Textbox1->text());
    const QVariant storedCode =
        db->scalar(QStringLiteral("SELECT bim_code FROM bime WHERE ") + byKey.sql, byKey.params);
    // No row for the key gives an invalid value, so that check is skipped.
    if (storedCode.isValid() && isStandardInsurerCode(LeadingNumber(storedCode.toString()))) {
        platform::Messages::ok(kStandardCode);
        return;
    }
    if (!platform::Messages::yesNo(kDeleteQuestion, kDeleteTitle, platform::Messages::Icon::Question))
        return;
    // The row is looked up again after the question, since the answer may take a while.
    if (!rs->findFirst(byKey)) {
        platform::Messages::ok(kNothingToDelete);
        return;
    }
    rs->remove();
    // The first remaining insurer is shown before the list is refilled. FillTitleList then finds
    // it again by the title just shown.
    if (!rs->isEmpty()) {
        rs->moveFirst();
        showing();
        FillTitleList();
        return;
    }
    platform::Messages::ok(kLastRowDeleted);
    // TextBox3, Textbox4, Text1, Text9 and the bank boxes keep their text, and the mode is not
    // changed.
    emptyBoxes({Textbox1, Textbox2, Text3, Text4, Text2, Text5, Text6});
    Text11->clear();
    Text7->clear();
    List1->clear();
}

void bimeha::Command8_Click()
{
    const bool changing = EditMode == ::EditMode::Add || EditMode == ::EditMode::Edit;
    // The question is asked only in Add or Edit mode with Save enabled; after a save Command1 is
    // disabled, so the window closes without asking.
    if (changing && Command1->isEnabled()) {
        switch (platform::Messages::yesNoCancel(kSaveBeforeExit)) {
        case platform::Messages::Yes:
            // A refused save keeps the window open with its message and the clerk's edits;
            // closing again and answering No still leaves without them.
            if (!saveReported())
                return;
            break;
        case platform::Messages::No:
            break;
        case platform::Messages::Cancel:
            return;
        }
    }
    platform::Forms::unload(this);
}
