/*
 * The window shared by the code-table forms: bind() takes a concrete form's widgets, connects the
 * buttons, list and title box, and filters events of the list, title and code boxes. Keys, focus
 * changes and clicks move refdata::ReferenceModes and call refdata::ReferenceTable to find, save
 * or delete, and showModes() puts the mode caption and Save state on screen after each move.
 * bind() must run before Form_Load, which uses the bound widgets; if loading fails the table stays
 * empty and the table-using handlers return at once.
 */
#include "reference_table_window.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtDebug>

#include "platform/messages.h"
#include "platform/number_boxes.h"
#include "platform/typing.h"

using platform::Messages;
using refdata::Box;
using refdata::TitleTyping;

namespace {

// A key that types a character: what the old forms called a key press (Tab only moves on).
bool typesCharacter(const QKeyEvent* key)
{
    // Arrow and other keys without text do not count, so they never move the mode.
    return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}
}  // namespace

ReferenceTableWindow::ReferenceTableWindow(const refdata::ReferenceTableDescription& description,
                                           QWidget* parent)
    : platform::Window(parent), m_desc(description)
{
}

ReferenceTableWindow::~ReferenceTableWindow() = default;

void ReferenceTableWindow::bind(const Controls& c)
{
    // Only the code box may be null, for a table without codes; the other widgets are used without
    // checks.
    m_keyBox = c.keyBox;
    m_codeBox = c.codeBox;
    m_titleBox = c.titleBox;
    List1 = c.list;
    Command1 = c.saveButton;
    Command2 = c.newButton;
    Command7 = c.deleteButton;
    Command8 = c.exitButton;
    Lablex = c.modeCaption;

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    // Moving through the list with the keys picks the title as a click does.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        // The flag is set by a key press in the filter, so a mouse click, which arrives through
        // itemClicked, is not picked twice; clearing it first lets one key pick only once.
        if (m_listKeyNavigating && row >= 0) {
            m_listKeyNavigating = false;
            List1_Click();
        }
    });
    // textEdited comes only from the user and serves ChangeEntersEdit; textChanged also comes from
    // setText and clear and serves AnyChangeEntersEdit.
    connect(m_titleBox, &QLineEdit::textEdited, this, [this] { titleBoxEditedByUser(); });
    connect(m_titleBox, &QLineEdit::textChanged, this, [this] { titleBoxChanged(); });

    // Keys and codes are numbers: Persian digits typed are kept as ASCII.
    for (QLineEdit* box : {m_keyBox, m_codeBox})
        if (box)
            platform::declareKind(box, platform::ValueKind::Code);

    List1->installEventFilter(this);
    m_titleBox->installEventFilter(this);
    if (m_codeBox)
        m_codeBox->installEventFilter(this);
}

bool ReferenceTableWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == List1) {
        // The flag lasts from a key press until its release or until the list loses focus.
        if (type == QEvent::KeyPress)
            m_listKeyNavigating = true;
        else if (type == QEvent::KeyRelease || type == QEvent::FocusOut)
            m_listKeyNavigating = false;
    } else if (type == QEvent::KeyPress && typesCharacter(static_cast<QKeyEvent*>(event))) {
        // Before the box takes the character: the rules look at the text as it was.
        if (watched == m_titleBox)
            titleBoxKeyPress();
        else if (watched == m_codeBox)
            codeBoxKeyPress();
    } else if (watched == m_titleBox && type == QEvent::FocusIn) {
        m_titleBoxFocused = true;
    } else if (watched == m_titleBox && type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A leave counts only after a real FocusIn and not for a popup or another window in front,
        // so one entry gives at most one lost-focus check.
        if (m_titleBoxFocused && reason != Qt::PopupFocusReason
            && reason != Qt::ActiveWindowFocusReason) {
            m_titleBoxFocused = false;
            // A window being hidden or unloaded does no lookup on leaving the box.
            if (isVisible() && !isUnloading())
                titleBoxLostFocus();
        }
    } else if (watched == m_codeBox && type == QEvent::FocusIn) {
        m_codeBoxFocused = true;
    } else if (watched == m_codeBox && type == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A popup or another window in front is not leaving the box.
        if (m_codeBoxFocused && reason != Qt::PopupFocusReason
            && reason != Qt::ActiveWindowFocusReason) {
            m_codeBoxFocused = false;
            if (isVisible() && !isUnloading()) {
                bool cancel = false;
                codeBoxValidate(cancel);
                // A validate that sets cancel puts the focus back in the code box.
                if (cancel)
                    m_codeBox->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    // Events are passed on and never swallowed, so the box still takes the character the rules
    // looked at.
    return platform::Window::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
void ReferenceTableWindow::Form_Load()
{
    modes.load();
    setKeyPreview(true);
    try {
        m_conn = std::make_unique<clinic::Connection>(clinic::DataFolder::databaseFile());
        m_table = std::make_unique<refdata::ReferenceTable>(*m_conn, m_desc);
        // With an empty table no list is filled and no row shown, but the table is still kept so
        // New and Save work.
        if (m_table->recordCount() > 0) {
            m_table->moveFirst();
            FillTitleList();
            showing();
        }
    } catch (const std::exception& e) {
        // Without a table every table-using handler returns early, leaving the window inert rather
        // than using a half-opened table.
        m_table.reset();
        reportError(QStringLiteral("Form_Load"), e);
    }
    // The window opens with the list filled, no row on show and in browse, whatever the
    // boxes' changes above did to the mode.
    clearBoxes();
    modes.load();
    showModes();
}

void ReferenceTableWindow::Form_Unload()
{
    // The table is released before the connection, since the table and its recordset hold the
    // connection by reference.
    m_table.reset();
    m_conn.reset();
}

void ReferenceTableWindow::Form_KeyDown(QKeyEvent* event, bool& handled)
{
    // The keys run the procedures themselves, so F2 saves also while Save is disabled.
    switch (event->key()) {
    case Qt::Key_F1:
        handled = true;
        Command2_Click();
        break;
    case Qt::Key_F2:
        handled = true;
        Command1_Click();
        break;
    case Qt::Key_F5:
        handled = true;
        Command7_Click();
        break;
    // Other keys go on to the focused widget.
    default:
        handled = false;
    }
}

// ---------------------------------------------------------------------------------------------
refdata::RowValues ReferenceTableWindow::boxes() const
{
    // Without a code box the code is empty, which the table ignores when it has no code field.
    return {m_keyBox->text(), m_codeBox ? m_codeBox->text() : QString(), m_titleBox->text()};
}

void ReferenceTableWindow::clearBoxes()
{
    m_keyBox->clear();
    if (m_codeBox)
        m_codeBox->clear();
    m_titleBox->clear();
}

void ReferenceTableWindow::showModes()
{
    Lablex->setText(modes.caption());
    Command1->setEnabled(modes.saveEnabled);
}

void ReferenceTableWindow::focusBox(Box box)
{
    switch (box) {
    case Box::Key:
        m_keyBox->setFocus();
        break;
    case Box::Code:
        (m_codeBox ? m_codeBox : m_titleBox)->setFocus();
        break;
    case Box::Title:
        m_titleBox->setFocus();
        break;
    case Box::None:
        break;
    }
}

void ReferenceTableWindow::reportError(const QString& procedure, const std::exception& e)
{
    // With errorInFirst false the procedure name comes first and the errorIn text after it.
    const QString text = m_desc.texts.errorInFirst ? m_desc.texts.errorIn + procedure : procedure + m_desc.texts.errorIn;
    clinic::reportFailure(e, qPrintable(procedure), text, false);
}

void ReferenceTableWindow::showing()
{
    // With no row the boxes keep what they hold.
    if (!m_table || !m_table->hasCurrent())
        return;
    const refdata::RowValues row = m_table->current();
    // setText fires textChanged, so under AnyChangeEntersEdit showing a row can turn browse into
    // edit.
    m_keyBox->setText(row.key);
    m_titleBox->setText(row.title);
    if (m_codeBox)
        m_codeBox->setText(row.code);
}

void ReferenceTableWindow::FillTitleList()
{
    // A first row saved into an empty list: listed without reading the table again.
    if (List1->count() == 0 && !m_keyBox->text().trimmed().isEmpty()
        && !m_titleBox->text().trimmed().isEmpty()) {
        List1->addItem(m_titleBox->text());
        return;
    }
    // Cleared first so the row changes made by clearing and refilling are not taken for a key
    // pick.
    m_listKeyNavigating = false;
    List1->clear();
    if (!m_table || m_table->recordCount() == 0)
        return;
    List1->addItems(m_table->titles());
    // Leaves the recordset on the row just saved or on show.
    m_table->findTitle(m_titleBox->text());
}

// ---------------------------------------------------------------------------------------------
void ReferenceTableWindow::Command2_Click()
{
    try {
        // The mode turns to add before the boxes are cleared, so the changes clearing fires find
        // add mode, which typing does not move.
        modes.newRow();
        showModes();
        clearBoxes();
        focusBox(m_desc.firstBox());
    } catch (const std::exception& e) {
        reportError(QStringLiteral("Command2_Click"), e);
    }
}

void ReferenceTableWindow::Command1_Click() { save(); }

bool ReferenceTableWindow::save()
{
    // Without a table, or when numberBoxesRead returns false, nothing is saved and the mode
    // display is left as it was.
    if (!m_table || !platform::numberBoxesRead(this))
        return false;
    bool stored = false;
    try {
        const refdata::SaveResult result = m_table->save(
            boxes(), modes, [](const QString& question) { return Messages::yesNo(question); });
        if (!result.message.isEmpty())
            Messages::ok(result.message);
        // A declined save has an empty message, so nothing is shown and only the focus moves.
        if (result.stored()) {
            FillTitleList();
            modes.saveCompleted();
            stored = true;
        } else {
            focusBox(result.focus);
        }
    } catch (const std::exception& e) {
        reportError(QStringLiteral("Command1_Click"), e);
    }
    // The mode is redrawn after a store, a refusal or a failure alike.
    showModes();
    return stored;
}

void ReferenceTableWindow::Command7_Click()
{
    if (!m_table)
        return;
    try {
        // The guard runs before the confirmation, so a standard row is never offered for deletion.
        if (m_table->guardRefuses(boxes())) {
            Messages::ok(m_desc.texts.standardRows);
            return;
        }
        if (!Messages::yesNo(m_desc.texts.confirmDelete, m_desc.texts.confirmDeleteTitle))
            return;
        if (!m_table->deleteByKey(m_keyBox->text())) {
            Messages::ok(m_desc.texts.noRowToDelete);
            return;
        }
        // showing() runs before FillTitleList so the list is refilled and the recordset found
        // again on the first row's title.
        if (m_table->recordCount() > 0) {
            m_table->moveFirst();
            showing();
            FillTitleList();
        } else {
            Messages::ok(m_desc.texts.lastRowDeleted);
            clearBoxes();
            // Cleared so the list's row change on clearing is not taken for a key pick.
            m_listKeyNavigating = false;
            List1->clear();
        }
    } catch (const std::exception& e) {
        reportError(QStringLiteral("Command7_Click"), e);
    }
}

void ReferenceTableWindow::Command8_Click()
{
    // Only an editing mode with Save enabled asks; browse, or an edit with Save disabled, leaves
    // at once.
    if (modes.exitAsks()) {
        switch (Messages::yesNoCancel(m_desc.texts.saveBeforeExit)) {
        case Messages::Yes:
            // A save refused (its message, the duplicate question answered No, a failure)
            // keeps the window open with the clerk's edits; closing again and answering No
            // still leaves without them.
            if (!save())
                return;
            break;
        case Messages::No:
            break;
        case Messages::Cancel:
            return;
        }
    }
    platform::Forms::unload(this);
}

void ReferenceTableWindow::List1_Click()
{
    if (!m_table)
        return;
    // No list item selected: nothing happens.
    const QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    try {
        // The mode moves before the find, so the caption shows even if the find fails.
        modes.listClick(m_desc.listClickEntersEdit);
        showModes();
        // A title not found leaves the recordset where it was, and showing() shows that row.
        m_table->findTitle(item->text());
        showing();
        focusBox(m_desc.listClickFocus);
    } catch (const std::exception& e) {
        reportError(QStringLiteral("List1_Click"), e);
    }
}

// ---------------------------------------------------------------------------------------------
void ReferenceTableWindow::codeBoxKeyPress()
{
    // A window that sets codeTypingEntersEdit to false keeps its mode while the code is typed.
    if (!m_desc.codeTypingEntersEdit)
        return;
    modes.typedIntoRow(List1->count() == 0);
    showModes();
}

void ReferenceTableWindow::titleBoxKeyPress()
{
    const TitleTyping rule = m_desc.titleTyping;
    // The two change rules are served by the text signals in bind(); here only the rules that look
    // the title up act.
    const bool findsTitle =
        rule == TitleTyping::FoundShowsElseAdds || rule == TitleTyping::FoundShowsElseEdits;
    if (!m_table || !findsTitle)
        return;
    try {
        // The box still holds the text before the key, so found means the old text is a stored
        // title.
        const bool found = m_table->findTitle(m_titleBox->text());
        const bool listEmpty = List1->count() == 0;
        modes.titleKey(rule, found, listEmpty);
        showModes();
        // An empty list under FoundShowsElseEdits calls showing() too; without a current row it
        // changes nothing.
        if (found || (rule == TitleTyping::FoundShowsElseEdits && listEmpty))
            showing();
    } catch (const std::exception& e) {
        reportError(m_titleBox->objectName() + QStringLiteral("_KeyPress"), e);
    }
}

void ReferenceTableWindow::titleBoxEditedByUser()
{
    if (m_desc.titleTyping != TitleTyping::ChangeEntersEdit)
        return;
    // found is ignored by this rule, so false is passed.
    modes.titleKey(TitleTyping::ChangeEntersEdit, false, List1->count() == 0);
    showModes();
}

void ReferenceTableWindow::titleBoxChanged()
{
    if (m_desc.titleTyping != TitleTyping::AnyChangeEntersEdit)
        return;
    modes.titleKey(TitleTyping::AnyChangeEntersEdit, false, List1->count() == 0);
    showModes();
}

void ReferenceTableWindow::titleBoxLostFocus()
{
    if (!m_desc.titleLeaveShowsRow || !m_table)
        return;
    try {
        if (m_table->findTitle(m_titleBox->text())) {
            // Leaving on a stored title edits that row and enables Save whatever the mode was, add
            // included.
            modes.EditMode = ::EditMode::Edit;
            modes.saveEnabled = true;
            showModes();
            showing();
        }
    } catch (const std::exception& e) {
        reportError(m_titleBox->objectName() + QStringLiteral("_LostFocus"), e);
    }
}

void ReferenceTableWindow::codeBoxValidate(bool& cancel)
{
    cancel = false;
    if (!m_desc.codeLeaveShowsRow || !m_table || !m_codeBox)
        return;
    try {
        // The code compares as a number, so "07" shows the row of code 7; a code not found leaves
        // the boxes as typed.
        if (m_table->findCode(m_codeBox->text()))
            showing();
    } catch (const std::exception& e) {
        reportError(m_codeBox->objectName() + QStringLiteral("_Validate"), e);
    }
}
