/*
 * Visit history window. It loads a patient's prescriptions into a flex grid and, on a row click,
 * asks its HistoryOwner to show that prescription. The owner arrives through the static
 * s_loadingOwner, which showFor sets only while the window is shown for the first time. Form_Load
 * must take it then, and it ties the window's life to the owner's window. Each database read opens
 * its own short-lived connection and swallows failures.
 */
#include "visit_history.h"

#include <QPushButton>
#include <QSqlQuery>

#include "common/database.h"
#include "common/text_services.h"
#include "history_owner.h"
#include "platform/flexgrid.h"
#include "platform/messages.h"
#include "ui_moraje.h"

namespace dialogs {

namespace {
// Rows of the grid at the least; a patient with more prescriptions gets more rows.
constexpr int DesignRows = 200;
// The message shown when a picked prescription is no longer in the database.
const char kGone[] = "اين نسخه پس از باز شدن فهرست سابقه حذف شده است";

QString cellText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
}  // namespace

VisitHistoryWindow::VisitHistoryWindow() : ui(std::make_unique<Ui::moraje>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    MSHFlexGrid1 = ui->MSHFlexGrid1;
    Command1 = ui->Command1;
    // The grid starts with DesignRows rows and one fixed header row and column. Form_Load adds
    // rows past that.
    MSHFlexGrid1->setRows(DesignRows);
    MSHFlexGrid1->setCols(4);
    MSHFlexGrid1->setFixedRows(1);
    MSHFlexGrid1->setFixedCols(1);
    connect(MSHFlexGrid1, &platform::FlexGrid::Click, this, [this] { MSHFlexGrid1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

VisitHistoryWindow::~VisitHistoryWindow() = default;

QString VisitHistoryWindow::prescriptionGoneText() { return QString::fromUtf8(kGone); }

void VisitHistoryWindow::Form_Load()
{
    // The owner can be picked up only during showFor's show call. A load run at any other time
    // gets no owner and shows only the header.
    m_owner = s_loadingOwner;
    if (m_owner && m_owner->ownerWindow())
        m_ownerGone = connect(m_owner->ownerWindow(), &QObject::destroyed, this, [this] {
            m_owner = nullptr;
            platform::Forms::unload(this);
        });

    const struct {
        const char* header;
        int width;
    } columns[] = {{"رديف ", 400}, {"تاريخ مراجعه", 1500}, {"تاريخ پايان مراجعه", 1500}, {"کد خدمت", 10}};
    for (int c = 0; c < 4; ++c) {
        MSHFlexGrid1->setTextMatrix(0, c, QString::fromUtf8(columns[c].header));
        MSHFlexGrid1->setColWidth(c, columns[c].width);
    }
    if (!m_owner)
        return;
    // Its own connection, for the load only. A failure leaves the header alone, as an empty
    // history does.
    try {
        clinic::Connection c;
        // The patient is the leading number of the owner's trimmed key text.
        const qint64 patient = static_cast<qint64>(LeadingNumber(m_owner->historyPatientKey().trimmed()));
        auto q = c.exec(QStringLiteral("SELECT kh_date, kh_end_date, kh_autocode FROM khadamat "
                                            "WHERE bimar_code = ? ORDER BY rowid"),
                             {patient});
        int n = 1;
        while (q.next()) {
            // Rows are added one at a time when a patient has more than the design rows, e.g. the
            // 200th prescription makes the grid 201 rows.
            if (n >= MSHFlexGrid1->Rows())
                MSHFlexGrid1->setRows(n + 1);
            MSHFlexGrid1->setTextMatrix(n, 0, QString::number(n));
            MSHFlexGrid1->setTextMatrix(n, 1, cellText(q.value(0)));
            MSHFlexGrid1->setTextMatrix(n, 2, cellText(q.value(1)));
            MSHFlexGrid1->setTextMatrix(n, 3, cellText(q.value(2)));
            ++n;
        }
    } catch (const std::exception&) {
    }
}

void VisitHistoryWindow::MSHFlexGrid1_Click()
{
    // A click on the header row or an empty row finds no positive key, and the window simply
    // closes.
    const QString cell = MSHFlexGrid1->TextMatrix(MSHFlexGrid1->Row(), 3);
    const qint64 key = static_cast<qint64>(LeadingNumber(cell.trimmed()));
    if (key > 0 && m_owner) {
        bool exists = false;
        try {
            // The existence check runs on a fresh connection. A failure counts as not found and
            // shows the same message.
            clinic::Connection c;
            exists = c.scalar(QStringLiteral("SELECT count(*) FROM khadamat WHERE kh_autocode = ?"), {key})
                         .toLongLong() > 0;
        } catch (const std::exception&) {
        }
        // A prescription deleted since the list was made: the owner keeps what it shows.
        if (!exists) {
            platform::Messages::ok(prescriptionGoneText());
        } else {
            // The owner is widened to all prescriptions before the find, so a key outside its
            // current filter can still be found.
            m_owner->historyShowAll();
            if (m_owner->historyFind(key))
                m_owner->historyShow();
            else
                platform::Messages::ok(prescriptionGoneText());
        }
    }
    // Every click closes the window, whether or not a prescription was shown.
    closeWindow();
}

void VisitHistoryWindow::Command1_Click() { closeWindow(); }

void VisitHistoryWindow::closeWindow()
{
    // Disconnecting first stops the owner's later destruction from unloading a window that is
    // already gone.
    disconnect(m_ownerGone);
    platform::Forms::unload(this);
}

}  // namespace dialogs
