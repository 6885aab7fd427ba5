/*
 * Lets the user pick session days for an owner window's visit grid. showFor loads or reuses the
 * picker and binds it to an owner. OK clears the owner's grid, registers each selected day's text
 * in list order and reports refusals once. After OK the picker only hides, so a later showFor
 * finds its list and selection unchanged.
 */
#include "easysel.h"

#include <QListWidget>
#include <QPushButton>

#include "platform/messages.h"
#include "ui_easysel.h"
#include "visit_grid_owner.h"

namespace {
const char kTooManyVisits[] = "تعداد مراجعات بيش از حد مجاز است";
}

easysel::easysel() : ui(std::make_unique<Ui::easysel>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    List1 = ui->List1;
    Text1 = ui->Text1;
    Command1 = ui->Command1;
    Command2 = ui->Command2;
    Command3 = ui->Command3;
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

easysel::~easysel() = default;

easysel* easysel::showFor(dialogs::VisitGridOwner* owner)
{
    easysel* w = platform::Forms::show<easysel>();
    w->bindOwner(owner);
    return w;
}

void easysel::bindOwner(dialogs::VisitGridOwner* owner)
{
    // Rebinding the same owner returns early, keeping its existing destroyed connection; otherwise
    // the old connection is dropped, so a former owner's window closing no longer unloads the
    // picker.
    if (m_owner == owner)
        return;
    disconnect(m_ownerGone);
    m_owner = owner;
    // The picker writes into its owner only: it goes when the owner's window goes.
    if (owner && owner->ownerWindow())
        m_ownerGone = connect(owner->ownerWindow(), &QObject::destroyed, this, [this] {
            m_owner = nullptr;
            platform::Forms::unload(this);
        });
}

void easysel::Command1_Click()
{
    // An empty list (dates the wrong way round, say) leaves the visits as they are.
    if (m_owner && List1->count() > 0) {
        m_owner->clearVisitGrid();
        int notRegistered = 0;
        for (int i = 0; i < List1->count(); ++i) {
            QListWidgetItem* item = List1->item(i);
            // A false from registerVisit counts as a refusal; the message below shows once,
            // however many days were refused.
            if (item->isSelected() && !m_owner->registerVisit(item->text()))
                ++notRegistered;
        }
        if (notRegistered > 0)
            platform::Messages::ok(QString::fromUtf8(kTooManyVisits));
    }
    hide();
}

void easysel::Command2_Click() { platform::Forms::unload(this); }

void easysel::Command3_Click()
{
    int chosen = 0;
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected())
            ++chosen;
    Text1->setText(QString::number(chosen));
}
