/*
 * Runs the service catalogue window over table khedmat through one connection and one recordset
 * opened at load. The title list is filled from the recordset and kept sorted by addTitle. Picking
 * a title puts its row's kh_autocode in the rec label, and showing fills the boxes from the row
 * with that key. Save edits the row rec names or adds a new one. Delete removes by rec's key, then
 * rebuilds the recordset and the list.
 */
#include "frm_khedmat.h"

#include "ui_frm_khedmat.h"

#include "common/failure_report.h"
#include "common/text_services.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"
#include "service_catalogue.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace {

// The window's own texts.
const QString kDuplicateCode = QStringLiteral("خدمتي با اين کد قبلا وارد شده است");
const QString kMainService = QStringLiteral("شما مجاز به حذف خدمات اصلي نمي باشيد");
const QString kDeleteQuestion = QStringLiteral("آيا مطمئنيد که اين مورد بايد حذف شود");
const QString kDeleteTitle = QStringLiteral("اخطار");
const QString kNothingToDelete = QStringLiteral("موردي براي حذف پيدا نشد");
const QString kWrongEntry = QStringLiteral("يکي از موارد درست وارد نشده است");
const QString kErrorIn = QStringLiteral("خطا در ");
// The word of the K-count caption that comes before the gap where "K" stands.
const QString kCaptionHead = QStringLiteral("تعداد       براي اين  خدمت").section(QLatin1Char(' '), 0, 0);

const QString kTable = QStringLiteral("khedmat");
const QString kKey = QStringLiteral("kh_autocode");

// Numeric fields go through NumberText, so they show in the window's number format. A null field
// gives an empty box, and any other type gives its plain text.
QString boxText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
        || v.typeId() == QMetaType::Int)
        return NumberText(v.toDouble());
    return v.toString();
}

}  // namespace

frm_khedmat::frm_khedmat(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::frm_khedmat>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Text3 = ui->Text3;
    Text10 = ui->Text10;
    rec = ui->rec;
    List1 = ui->List1;
    XPButton1 = ui->XPButton1;
    XPButton4 = ui->XPButton4;
    XPButton2 = ui->XPButton2;
    XPButton3 = ui->XPButton3;


    connect(XPButton1, &QPushButton::clicked, this, &frm_khedmat::XPButton1_Click);
    connect(XPButton4, &QPushButton::clicked, this, &frm_khedmat::XPButton4_Click);
    connect(XPButton2, &QPushButton::clicked, this, &frm_khedmat::XPButton2_Click);
    connect(XPButton3, &QPushButton::clicked, this, &frm_khedmat::XPButton3_Click);

    // A title chosen with the mouse, or with the keys while the list has the focus.
    connect(List1, &QListWidget::itemClicked, this, &frm_khedmat::List1_Click);
    // Only a row change that follows a key press in the list calls List1_Click. The flag is
    // cleared after every change, so rows moved by inserting or clearing titles do not show a
    // service. Mouse picks arrive through itemClicked instead.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (m_listKeyMove && row >= 0)
            List1_Click();
        m_listKeyMove = false;
    });
    List1->installEventFilter(this);

    // "K" stands in the gap of the K-count caption.
    ui->Label3->installEventFilter(this);
    // The K stands in the blank of its caption, drawn inside it.
    ui->Label4->setParent(ui->Label3);
    ui->Label4->show();
}

frm_khedmat::~frm_khedmat() = default;

bool frm_khedmat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1) {
        // A key press arms the flag for the next currentRowChanged, and gaining the focus disarms
        // it, so a leftover press does not turn a click's row change into a second show.
        if (event->type() == QEvent::KeyPress)
            m_listKeyMove = true;
        else if (event->type() == QEvent::FocusIn)
            m_listKeyMove = false;
    } else if (watched == ui->Label3
               && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        placeKCaption();
    }
    return platform::Window::eventFilter(watched, event);
}

void frm_khedmat::placeKCaption()
{
    QLabel* caption = ui->Label3;
    QLabel* k = ui->Label4;
    const QFontMetrics fm(caption->font());
    // Example: the first word is 40 pixels wide, the seven blanks are 28, and the contents of a
    // right-to-left caption end at x=200. K is then centred at 200-40-14=146.
    const int head = fm.horizontalAdvance(kCaptionHead);
    const int gap = fm.horizontalAdvance(QStringLiteral("       "));
    k->adjustSize();
    const QRect r = caption->contentsRect();
    // Right to left: the caption starts at the right edge of the label.
    const int centre = caption->layoutDirection() == Qt::RightToLeft ? r.right() - head - gap / 2
                                                                      : r.left() + head + gap / 2;
    k->move(centre - k->width() / 2, r.center().y() - k->height() / 2);
}

void frm_khedmat::Form_Load()
{
    try {
        db = std::make_unique<clinic::Connection>(clinic::DataFolder::databaseFile());
        formload();
    } catch (const std::exception& e) {
        // A failure to open the database or fill the list is reported, and the window still opens.
        // rec is "0", and the window is sized to its contents and centred on its screen, or on the
        // primary screen when it has none.
        clinic::reportFailure(e, "Form_Load", QStringLiteral("Form_Load") + kErrorIn, false);
    }
    rec->setText(QStringLiteral("0"));

    adjustSize();
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frm_khedmat::Form_Unload()
{
    // The recordset was opened on this connection, so it is released first.
    rs.reset();
    db.reset();
}

void frm_khedmat::openRecordset()
{
    rs = std::make_unique<clinic::Recordset>(*db, kTable);
}

void frm_khedmat::addTitle(const QString& title)
{
    // The list keeps its titles sorted.
    int row = List1->count();
    // Walks back from the end past every title that sorts after the new one. Equal titles stay
    // ahead, so the new title lands after them. Order holds because formload and Save add titles
    // only through here.
    while (row > 0 && serviceTitleBefore(title, List1->item(row - 1)->text()))
        --row;
    List1->insertItem(row, title);
}

void frm_khedmat::formload()
{
    openRecordset();
    // An empty table leaves the list empty and the recordset unpositioned. Otherwise the walk ends
    // at eof, and the recordset goes back to its first row.
    if (rs->isEmpty())
        return;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        addTitle(rs->text(QStringLiteral("kh_name")));
    rs->moveFirst();
}

void frm_khedmat::showing()
{
    // A rec of "0", or text with no leading number above 0, leaves the boxes unchanged, as does a
    // key with no row.
    if (!rs || LeadingNumber(rec->text()) <= 0)
        return;
    if (!rs->findFirst(clinic::Criteria::number(kKey, rec->text())))
        return;
    Text1->setText(boxText(rs->value(QStringLiteral("kh_code"))));
    Text2->setText(boxText(rs->value(QStringLiteral("kh_name"))));
    Text3->setText(boxText(rs->value(QStringLiteral("tedad_k"))));
    Text10->setText(boxText(rs->value(QStringLiteral("en_name"))));
}

void frm_khedmat::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item || !rs)
        return;
    try {
        if (!rs->findFirst(clinic::Criteria::text(QStringLiteral("kh_name"), item->text())))
            return;
        // A row without a code cannot be shown: the boxes keep what they hold, as a new service.
        if (rs->text(QStringLiteral("kh_code")).trimmed().isEmpty())
            rec->setText(QStringLiteral("0"));
        else
            rec->setText(QString::number(rs->key()));
        showing();
    } catch (const std::exception& e) {
        clinic::reportFailure(e, "List1_Click", QStringLiteral("List1_Click") + kErrorIn, false);
    }
}

void frm_khedmat::XPButton4_Click()
{
    // The K count stays for the next service.
    Text1->clear();
    Text2->clear();
    Text10->clear();
    rec->setText(QStringLiteral("0"));
    Text1->setFocus();
}

void frm_khedmat::XPButton1_Click()
{
    if (!rs || !platform::numberBoxesRead(this))
        return;
    try {
        // Save edits only when rec holds a key whose row still exists; otherwise it adds. An add
        // is refused when a row already has the typed kh_code.
        bool adding = true;
        if (LeadingNumber(rec->text()) > 0
            && rs->findFirst(clinic::Criteria::number(kKey, rec->text())))
            adding = false;
        if (adding && rs->findFirst(clinic::Criteria::text(QStringLiteral("kh_code"), Text1->text()))) {
            platform::Messages::ok(kDuplicateCode);
            return;
        }
        const ServiceFields fields{Text1->text(), Text2->text(), Text3->text(), Text10->text()};
        // Fields the table cannot take raise DbError, which the outer catch reports as a wrong
        // entry before anything is written.
        if (!serviceFieldsAcceptable(fields))
            throw clinic::DbError(QStringLiteral("khedmat does not take these fields"));
        try {
            if (adding)
                rs->addNew();
            else
                rs->edit();
            rs->setValue(QStringLiteral("kh_code"), fields.code);
            rs->setValue(QStringLiteral("kh_name"), fields.name);
            rs->setValue(QStringLiteral("tedad_k"), *serviceKCount(fields.kCount));
            rs->setValue(QStringLiteral("en_name"), fields.latinName);
            rs->update();
        } catch (...) {
            // A failing write cancels the pending add or edit before the error is passed on, so
            // the recordset is not left in edit mode.
            if (rs->editing())
                rs->cancelUpdate();
            throw;
        }
        // rec stays "0" after an add: saving the same boxes again is refused as a duplicate.
        if (adding)
            addTitle(fields.name);
    } catch (const std::exception& e) {
        clinic::reportFailure(e, "XPButton1_Click", kWrongEntry, false);
    }
}

void frm_khedmat::XPButton2_Click()
{
    const double key = LeadingNumber(rec->text());
    // The main-service check comes before the confirmation, but the empty-rec check only after it,
    // so the question is asked even when nothing is on show.
    if (isMainServiceKey(key)) {
        platform::Messages::ok(kMainService);
        return;
    }
    if (!platform::Messages::yesNo(kDeleteQuestion, kDeleteTitle, platform::Messages::Icon::Warning))
        return;
    if (!(key > 0)) {
        platform::Messages::ok(kNothingToDelete);
        return;
    }
    try {
        // After the delete by key, the recordset is reopened without the row and the boxes are
        // cleared as for New. The list is then rebuilt from the fresh recordset.
        clinic::deleteWhere(*db, kTable, clinic::Criteria::number(kKey, key));
        openRecordset();
        XPButton4_Click();
        List1->clear();
        formload();
    } catch (const std::exception& e) {
        clinic::reportFailure(e, "XPButton2_Click", QStringLiteral("XPButton2_Click") + kErrorIn, false);
    }
}

void frm_khedmat::XPButton3_Click() { platform::Forms::unload(this); }
