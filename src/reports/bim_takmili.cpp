/*
 * Drives the supplementary-insurance certificate window. Form_Load opens one connection, empties
 * the work table and keeps whole-table recordsets over prescriptions, regions, patients, services,
 * diagnoses and insurers. A patient is looked up by Enter in Text5 (or on leaving it) or by Enter
 * in text8; the row found in sk puts its key in bimcode and fills the name, insured-number and
 * honorific boxes. The picker then puts a prescription key in khdmt and calls showing2, which
 * proposes every certificate text. Command1 reads the boxes as the user left them, stores them as
 * the one row of the work table and prints it.
 */
#include "reports/bim_takmili.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/text_services.h"
#include "platform/box_number.h"
#include "refdata/registry_support.h"
#include "reports/certificate.h"
#include "reports/moraje4rep.h"
#include "reports/srchfnsik4rep.h"
#include "ui_bim_takmili.h"

using clinic::Criteria;
using clinic::Recordset;
using registry::guarded;

namespace {
// The key code the KeyPress handlers act on; eventFilter passes it for both Return and the keypad
// Enter.
constexpr int kEnter = 13;
}  // namespace

bim_takmili::bim_takmili(QWidget* parent) : platform::Window(parent), ui(std::make_unique<Ui::bim_takmili>())
{
    ui->setupUi(this);
    // The public pointers alias the generated widgets, so the search, the picker and other windows
    // can reach the boxes; they stay valid only while ui lives.
    Text5 = ui->Text5;
    text8 = ui->text8;
    Command2 = ui->Command2;
    Text9 = ui->Text9;
    Text10 = ui->Text10;
    Command3 = ui->Command3;
    MaskEdBox1 = ui->MaskEdBox1;
    MaskEdBox2 = ui->MaskEdBox2;
    Textbox1 = ui->Textbox1;
    Text2 = ui->Text2;
    Text3 = ui->Text3;
    MaskEdBox3 = ui->MaskEdBox3;
    MaskEdBox4 = ui->MaskEdBox4;
    Text1 = ui->Text1;
    Text7 = ui->Text7;
    Text4 = ui->Text4;
    Command1 = ui->Command1;
    bimcode = ui->bimcode;
    khdmt = ui->khdmt;
    jns = ui->jns;


    // Only Text5 and text8 are filtered: Enter triggers a lookup in both, and Text5 also looks up
    // when it loses focus.
    Text5->installEventFilter(this);
    text8->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

// Runs closeDatabase again even after Form_Unload; resetting empty pointers does nothing, so the
// double call is harmless.
bim_takmili::~bim_takmili() { closeDatabase(); }

void bim_takmili::openDatabase()
{
    strDBName = clinic::DataFolder::databaseFile();
    dbs = std::make_unique<clinic::Connection>(strDBName);
    // The work table holds only the prints of this opening.
    clinic::deleteWhere(*dbs, QString::fromUtf8(certificate::kTable));
    // All six recordsets are opened whole and unfiltered in rowid order; later lookups move them
    // with findFirst instead of requerying.
    const QString inOrder = QStringLiteral("rowid");
    rsn = std::make_unique<Recordset>(*dbs, QStringLiteral("khadamat"), Criteria(), inOrder);
    oz = std::make_unique<Recordset>(*dbs, QStringLiteral("aza"), Criteria(), inOrder);
    sk = std::make_unique<Recordset>(*dbs, QStringLiteral("sick"), Criteria(), inOrder);
    kh = std::make_unique<Recordset>(*dbs, QStringLiteral("khedmat"), Criteria(), inOrder);
    tk = std::make_unique<Recordset>(*dbs, QStringLiteral("tashkhis"), Criteria(), inOrder);
    bmm = std::make_unique<Recordset>(*dbs, QStringLiteral("bime"), Criteria(), inOrder);
}

void bim_takmili::closeDatabase()
{
    // Recordsets are released before dbs because they were opened on it.
    rsn.reset();
    oz.reset();
    sk.reset();
    kh.reset();
    tk.reset();
    bmm.reset();
    dbs.reset();
}

void bim_takmili::Form_Load()
{
    guarded("Form_Load", [&] {
        try {
            openDatabase();
        } catch (...) {
            // A window half open would look usable: leave it with no database at all.
            closeDatabase();
            // Rethrowing lets guarded report the failure under the Form_Load label after the
            // cleanup.
            throw;
        }
    });
}

void bim_takmili::Form_Unload()
{
    // The search and the picker work only through this window: they go with it.
    if (platform::Forms::isLoaded<srchfnsik4rep>())
        platform::Forms::unload<srchfnsik4rep>();
    if (platform::Forms::isLoaded<moraje4rep>())
        platform::Forms::unload<moraje4rep>();
    // Runs after the two helper windows are gone, since they read sk and bimcode.
    closeDatabase();
}

bool bim_takmili::eventFilter(QObject* watched, QEvent* event)
{
    // Enter is not swallowed: every event still reaches the base filter at the end.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // text8 only looks up on Enter; leaving it does nothing.
            if (watched == Text5)
                Text5_KeyPress(kEnter);
            else if (watched == text8)
                Text8_KeyPress(kEnter);
        }
    } else if (watched == Text5 && event->type() == QEvent::FocusOut) {
        // isUnloading is also checked, so closing the window cannot start a lookup on recordsets
        // that are being released.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup or another window in front is not leaving the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && isVisible()
            && !isUnloading())
            Text5_Validate();
    }
    return platform::Window::eventFilter(watched, event);
}

// --- finding the patient ----------------------------------------------------------------------

void bim_takmili::patientFound()
{
    // Relies on sk still standing on the row findFirst just matched.
    bimcode->setText(sk->text(QStringLiteral("s_autocode")));
    showing();
}

// A match overwrites text8 with the file number and bimcode with the key; the prescription boxes
// are left as they are until another prescription is picked.
void bim_takmili::Text5_KeyPress(int KeyAscii)
{
    if (KeyAscii != kEnter)
        return;
    guarded("Text5_KeyPress", [&] {
        // Nothing found: the patient on show, his key and his file number stay.
        if (!sk || !sk->findFirst(Criteria::text(QStringLiteral("s_bimcode"), Text5->text())))
            return;
        text8->setText(sk->text(QStringLiteral("s_file")));
        patientFound();
    });
}

// There is no Cancel: leaving the box is never blocked, whatever the lookup finds.
void bim_takmili::Text5_Validate() { Text5_KeyPress(kEnter); }

void bim_takmili::Text8_KeyPress(int KeyAscii)
{
    if (KeyAscii != kEnter)
        return;
    guarded("Text8_KeyPress", [&] {
        // Matches on s_file; unlike the Text5 path, Text5 itself is not updated.
        if (!sk || !sk->findFirst(Criteria::text(QStringLiteral("s_file"), text8->text())))
            return;
        patientFound();
    });
}

void bim_takmili::Command2_Click() { platform::Forms::show<srchfnsik4rep>(); }

void bim_takmili::showing()
{
    // After showNoPatient moves sk past its end there is no current row, so the boxes stay as they
    // are.
    if (!sk || !sk->hasCurrent())
        return;
    Text9->setText(certificate::patientName(sk->value(QStringLiteral("s_name")),
                                            sk->value(QStringLiteral("s_family"))));
    Text10->setText(sk->text(QStringLiteral("s_bimcode")));
    jns->setText(certificate::honorific(sk->value(QStringLiteral("s_sex"))));
}

void bim_takmili::showNoPatient()
{
    // moveLast then moveNext leaves sk past its last row so hasCurrent is false; an empty
    // recordset is left alone. bimcode is not cleared here.
    if (sk && !sk->isEmpty()) {
        sk->moveLast();
        sk->moveNext();
    }
    Text9->clear();
    Text10->clear();
    jns->clear();
}

// --- the prescription ---------------------------------------------------------------------------

void bim_takmili::Command3_Click()
{
    // The picker lists the prescriptions of the patient in bimcode now, not those of the
    // patient it was first opened for.
    if (platform::Forms::isLoaded<moraje4rep>())
        platform::Forms::get<moraje4rep>()->fill();
    // Shown after the refill, so the list it opens on is already current.
    platform::Forms::show<moraje4rep>();
}

QString bim_takmili::myozv(qint64 code)
{
    // A key with no region row gives empty text, which regions still counts as one region.
    if (!oz || !oz->findFirst(Criteria::number(QStringLiteral("o_autocode"), double(code))))
        return {};
    return oz->text(QStringLiteral("o_name"));
}

QString bim_takmili::khn2s(const QString& code)
{
    if (!kh || !kh->findFirst(Criteria::text(QStringLiteral("kh_code"), code)))
        return {};
    return kh->text(QStringLiteral("kh_name"));
}

void bim_takmili::showing2()
{
    // Copies whatever MaskEdBox1 and 2 hold at the call; moraje4rep writes all four date boxes
    // itself after calling this.
    MaskEdBox3->setText(MaskEdBox1->text());
    MaskEdBox4->setText(MaskEdBox2->text());
    guarded("showing2", [&] {
        // No prescription with the key in khdmt: every other box keeps its earlier text.
        if (!rsn || !rsn->findFirst(Criteria::number(QStringLiteral("kh_autocode"), khdmt->text())))
            return;

        // Diagnosis.
        QString diagnosis;
        const QVariant code = rsn->value(QStringLiteral("kh_tashkhis"));
        // A null kh_tashkhis or a code missing from tashkhis writes an empty Text2, replacing any
        // earlier diagnosis.
        if (tk && !tk->isEmpty() && !code.isNull()
            && tk->findFirst(Criteria::number(QStringLiteral("t_code"), code.toDouble())))
            diagnosis = tk->text(QStringLiteral("t_name"));
        Text2->setText(diagnosis);

        // Sessions.
        Text3->setText(rsn->text(QStringLiteral("kh_tedad_fizio")));

        // Body regions.
        QVariantList codes;
        // Example: codes 3, null, 7, null, null give count 2 and names "name of 3 و name of 7".
        for (const char* field : {"kh_ozvcode", "kh_ozvcode2", "kh_ozvcode3", "kh_ozvcode4", "kh_ozvcode5"})
            codes << rsn->value(QLatin1String(field));
        const certificate::Regions regions =
            certificate::regions(codes, [this](const QVariant& c) { return myozv(c.toLongLong()); });
        Text1->setText(regions.names);

        // Services of the first list, in stored order.
        QStringList titles;
        // Opened on dbs and filtered by the prescription key; a kh_int_code with no service gives
        // an empty line in Text7.
        Recordset lstkh(*dbs, QStringLiteral("list_of_khadamat"),
                        Criteria::number(QStringLiteral("khautocode"), khdmt->text()), QStringLiteral("rowid"));
        for (lstkh.moveFirst(); !lstkh.eof(); lstkh.moveNext())
            titles << khn2s(lstkh.text(QStringLiteral("kh_int_code")));
        Text7->setPlainText(certificate::servicesText(titles));

        // Amount: what was received, or the difference of the two tariffs of the patient's
        // insurer (the patient in bimcode).
        certificate::AmountInput in;
        in.received = rsn->value(QStringLiteral("real_daryaft"));
        in.k = rsn->value(QStringLiteral("num_of_K"));
        in.regions = regions.count;
        // Reads back the sessions number just written to Text3 from kh_tedad_fizio.
        in.sessions = platform::numberInBox(Text3);
        const Criteria patient = Criteria::number(QStringLiteral("s_autocode"), bimcode->text());
        // The insurer follows the key in bimcode through a direct query, not sk's current row.
        const QVariant insurer =
            dbs->scalar(QStringLiteral("SELECT s_bm_k FROM sick WHERE ") + patient.sql, patient.params);
        // With no insurer or no bime row both rates stay null, which amount reads as 0.
        if (!insurer.isNull() && bmm
            && bmm->findFirst(Criteria::number(QStringLiteral("bim_code"), insurer.toDouble()))) {
            in.privateRate = bmm->value(QStringLiteral("mab_khosoosi"));
            in.governmentRate = bmm->value(QStringLiteral("mab_dolati"));
        }
        // Example: no received amount, K 10, private 5000, government 3000, 2 regions, 4 sessions
        // gives 400000 − 240000 = 160000.
        Text4->setText(certificate::amountText(in));
    });
}

// --- print ----------------------------------------------------------------------------------------

void bim_takmili::Command1_Click()
{
    // Every field comes from the boxes as edited, not from the database; amountNumber feeds the
    // amount in words.
    certificate::Boxes b;
    b.insurerTitle = Textbox1->text();
    b.patientName = Text9->text();
    b.diagnosis = Text2->text();
    b.sessions = platform::numberInBox(Text3);
    b.from = MaskEdBox3->text();
    b.to = MaskEdBox4->text();
    b.regions = Text1->text();
    b.services = Text7->toPlainText();
    b.amount = Text4->text();
    b.amountNumber = platform::numberInBox(Text4);
    b.honorific = jns->text();
    // Without a database (its load failed and said so) there is nothing to print from.
    if (!dbs)
        return;
    // stored is set only once store returns, so any failure guarded catches leaves it false.
    bool stored = false;
    guarded("Command1_Click", [&] {
        certificate::store(*dbs, b);
        stored = true;
    });
    // A row that was not stored would print an earlier one, or nothing.
    if (!stored)
        return;
    // The template is set just before setAction, which prints from the row just stored.
    cp1.setReportFileName(platform::ReportControl::templatePath(QString::fromUtf8(certificate::kTemplate)));
    cp1.setAction(1);
}
