#include "khedmat_select.h"

#include "ui_khedmat_select.h"

#include "common/database.h"
#include "platform/messages.h"
#include "platform/number_boxes.h"
#include "refdata/registry_support.h"
#include "service_list_owner.h"

#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>

namespace dialogs {

namespace {

void fill(QListWidget* list, const QStringList& items, int current)
{
    if (list->count() != items.size() || [&] {
            for (int i = 0; i < items.size(); ++i)
                if (list->item(i)->text() != items.at(i))
                    return true;
            return false;
        }()) {
        list->clear();
        list->addItems(items);
    }
    list->setCurrentRow(current, current < 0 ? QItemSelectionModel::Clear
                                             : QItemSelectionModel::ClearAndSelect);
}

}  // namespace

ServiceSelectionWindow::ServiceSelectionWindow(int list, bool hasCmdclick, bool hasRemoveAll)
    : ui(std::make_unique<Ui::khedmat_select>()), m_rules(nullptr, list), m_hasCmdclick(hasCmdclick)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);

    lst = ui->lst;
    sellist = ui->sellist;
    Text1 = ui->Text1;
    Text2 = ui->Text2;
    Text3 = ui->Text3;
    Label6 = ui->Label6;
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    Command3 = ui->Command3;
    Command4 = ui->Command4;
    Command5 = ui->Command5;
    Command5->setVisible(hasRemoveAll);
    // The arrows point the way the services move (catalogue on the right, chosen list on the
    // left): left-to-right marks keep the right-to-left look from mirroring them.
    for (QPushButton* arrow : {Command1, Command3, Command5})
        arrow->setText(QChar(0x200E) + arrow->text() + QChar(0x200E));

    connect(lst, &QListWidget::itemClicked, this, &ServiceSelectionWindow::lst_Click);
    connect(lst, &QListWidget::itemDoubleClicked, this, &ServiceSelectionWindow::lst_DblClick);
    // A keyboard move of the catalogue's selection counts as a click.
    connect(lst, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing && m_lstKeyMove && row >= 0)
            lst_Click();
        m_lstKeyMove = false;
    });
    lst->installEventFilter(this);
    // Any selection of a chosen service, by click or keys; the focus frame alone (Tab, or a
    // mouse press before its selection) selects nothing.
    connect(sellist, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_refreshing && row >= 0 && sellist->item(row)->isSelected())
            sellist_Click();
    });
    connect(sellist, &QListWidget::itemClicked, this, &ServiceSelectionWindow::sellist_Click);
    connect(Command1, &QPushButton::clicked, this, &ServiceSelectionWindow::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &ServiceSelectionWindow::Command3_Click);
    connect(Command5, &QPushButton::clicked, this, &ServiceSelectionWindow::Command5_Click);
    connect(Command4, &QPushButton::clicked, this, &ServiceSelectionWindow::Command4_Click);
    connect(Command2, &QPushButton::clicked, this, &ServiceSelectionWindow::Command2_Click);
}

ServiceSelectionWindow::~ServiceSelectionWindow() = default;

bool ServiceSelectionWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lst) {
        if (event->type() == QEvent::KeyPress)
            m_lstKeyMove = true;
        else if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
            m_lstKeyMove = false;
    }
    return platform::Window::eventFilter(watched, event);
}

void ServiceSelectionWindow::bindOwner(ServiceListOwner* owner)
{
    disconnect(m_ownerGone);
    m_rules.setOwner(owner);
    if (owner && owner->ownerWindow()) {
        // The dialog works on the owner's recordsets: it goes when its owner goes.
        m_ownerGone = connect(owner->ownerWindow(), &QObject::destroyed, this, [this] {
            m_rules.setOwner(nullptr);
            platform::Forms::unload(this);
        });
    }
}

void ServiceSelectionWindow::Form_Load()
{
    bindOwner(s_loadingOwner);
    Label6->clear();
    firstload();
}

template <class Step> void ServiceSelectionWindow::run(const char* procedure, Step&& step)
{
    if (!m_rules.owner())
        return;
    // An owner on its way out has closed its recordsets.
    if (auto* w = qobject_cast<platform::Window*>(m_rules.owner()->ownerWindow()); w && w->isUnloading())
        return;
    bool failed = false;
    registry::guarded(procedure, [&] {
        try {
            step();
        } catch (...) {
            failed = true;
            dropPendingWrites();
            throw;
        }
    });
    if (failed) {
        // Show what the owner's lists really hold after the refused step.
        try {
            m_rules.firstload();
        } catch (const std::exception&) {
        }
    }
    refresh();
}

void ServiceSelectionWindow::dropPendingWrites()
{
    ServiceListOwner* o = m_rules.owner();
    if (!o)
        return;
    for (clinic::Recordset* rs : {&o->serviceCatalogue(), &o->scratchList(list())})
        if (rs->editing())
            rs->cancelUpdate();
}

void ServiceSelectionWindow::refresh()
{
    m_refreshing = true;
    fill(lst, m_rules.lst, m_rules.lstIndex);
    fill(sellist, m_rules.sellist, m_rules.sellistIndex);
    Text1->setText(m_rules.Text1);
    Text2->setText(m_rules.Text2);
    Text3->setText(m_rules.Text3);
    Label6->setText(m_rules.Label6);
    m_refreshing = false;
}

// The rules read what the user may have changed in the controls.
void ServiceSelectionWindow::takeControls()
{
    // Single selection: a row counts when it is selected, not when it only holds the focus
    // frame (Tab into a list makes its first row current without selecting it).
    auto selectedRow = [](const QListWidget* list) {
        const QListWidgetItem* item = list->currentItem();
        return item && item->isSelected() ? list->currentRow() : -1;
    };
    m_rules.lstIndex = selectedRow(lst);
    m_rules.sellistIndex = selectedRow(sellist);
    m_rules.Text2 = Text2->text();
}

void ServiceSelectionWindow::firstload()
{
    run("firstload", [&] { m_rules.firstload(); });
}

void ServiceSelectionWindow::lst_Click()
{
    takeControls();
    run("lst_Click", [&] { m_rules.pick(); });
}

void ServiceSelectionWindow::lst_DblClick()
{
    // The click before it has already picked the row.
    Command1_Click();
}

void ServiceSelectionWindow::sellist_Click()
{
    takeControls();
    run("sellist_Click", [&] { m_rules.select(); });
}

void ServiceSelectionWindow::Command1_Click()
{
    takeControls();
    run("Command1_Click", [&] { m_rules.add(); });
}

void ServiceSelectionWindow::Command3_Click()
{
    takeControls();
    run("Command3_Click", [&] { m_rules.remove(); });
}

void ServiceSelectionWindow::Command5_Click()
{
    takeControls();
    run("Command5_Click", [&] { m_rules.removeAll(); });
}

void ServiceSelectionWindow::Command4_Click()
{
    takeControls();
    run("Command4_Click", [&] { m_rules.changeK(); });
}

void ServiceSelectionWindow::Command2_Click()
{
    if (!platform::numberBoxesRead(this))
        return;
    bool done = false;
    run("Command2_Click", [&] {
        m_rules.confirm([](const QString& q) { return platform::Messages::yesNo(q); });
        done = true;
    });
    if (done)
        closeDialog();
}

void ServiceSelectionWindow::cmdclick()
{
    bool done = false;
    run("cmdclick", [&] {
        m_rules.cmdclick();
        done = true;
    });
    if (done)
        closeDialog();
}

void ServiceSelectionWindow::closeDialog() { platform::Forms::unload(this); }

}  // namespace dialogs
