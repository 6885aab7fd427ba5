/*
 * Shows the program's message boxes, and in test mode records and answers them without a dialog.
 * Each public call first appends the text, title and reading direction to one shared State. When
 * quiet, it lays the box out for the watcher, and a question takes the next queued answer.
 * Otherwise it runs a modal QMessageBox over the active window and maps the button pressed to an
 * answer by its caption. layOut is where icon, title, text direction and buttons are set, so
 * watched boxes, shown boxes and layOutNotice look alike.
 */
#include "platform/messages.h"

#include "platform/look.h"
#include "platform/testmode.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>

#include <functional>

namespace platform {

namespace {

// shown, titles and directions are parallel lists, one entry per box, appended together by every
// public call and cleared together.
struct State {
    std::function<void(QMessageBox &)> watcher;
    QQueue<Messages::Answer> answers;
    QStringList shown;
    QStringList titles;
    QList<Qt::LayoutDirection> directions;
};

State &state()
{
    static State s;
    return s;
}

// A queued answer alone makes boxes quiet, even outside test mode, until the queue is empty.
bool quiet() { return isTestMode() || !state().answers.isEmpty(); }

const char *answerName(Messages::Answer a)
{
    switch (a) {
    case Messages::Yes: return "Yes";
    case Messages::No: return "No";
    case Messages::Cancel: return "Cancel";
    }
    return "?";
}

// An empty queue, or Cancel for a two-button question, stops the program rather than giving a
// default, so a test that queued too few answers fails at once.
Messages::Answer takeAnswer(const QString &text, bool cancelAllowed)
{
    if (state().answers.isEmpty())
        qFatal("Messages: question with no queued answer: %s", qPrintable(text));
    const Messages::Answer a = state().answers.dequeue();
    if (a == Messages::Cancel && !cancelAllowed)
        qFatal("Messages: %s queued for a Yes/No question: %s", answerName(a), qPrintable(text));
    return a;
}

QMessageBox::Icon boxIcon(Messages::Icon icon)
{
    switch (icon) {
    case Messages::Icon::None: return QMessageBox::NoIcon;
    case Messages::Icon::Information: return QMessageBox::Information;
    case Messages::Icon::Warning: return QMessageBox::Warning;
    case Messages::Icon::Critical: return QMessageBox::Critical;
    case Messages::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Button captions of the program's boxes.
const QString kOk = QString::fromUtf8("تاييد");
const QString kYes = QString::fromUtf8("بله");
const QString kNo = QString::fromUtf8("خير");
const QString kCancel = QString::fromUtf8("انصراف");

void layOut(QMessageBox &box, const QString &text, const QString &title, Messages::Icon icon,
            const QList<QPair<QString, QMessageBox::ButtonRole>> &buttons, Qt::LayoutDirection reading)
{
    box.setIcon(boxIcon(icon));
    // An empty title shows the application's display name, while the recorded title stays empty.
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    // A path the text shows reads as written, whatever its neighbours: the box's label lays its
    // text out itself (by lines, its paragraph's direction from its first letter), so the path
    // is held left to right in the text it is given.
    const QString written = pathsAsWritten(text);
    // The label takes its paragraph's direction from the text's first letter, not from the
    // box: a left-to-right sentence that starts with a Persian word gets a left-to-right mark.
    box.setText(reading == Qt::LeftToRight && written.isRightToLeft() ? QString(QChar(0x200E)) + written : written);
    // The box's widgets follow the reading order; the label's paragraph direction still comes from
    // its text, hence the mark added above.
    box.setLayoutDirection(reading);
    QList<QPushButton *> made;
    for (const auto &b : buttons)
        made << box.addButton(b.first, b.second);
    // The first button listed is the default: OK for a notice, Yes for a question.
    box.setDefaultButton(made.first());
}

// A right-to-left box over the active window; returns the button pressed.
QAbstractButton *showBox(const QString &text, const QString &title, Messages::Icon icon,
                         QMessageBox &box, const QList<QPair<QString, QMessageBox::ButtonRole>> &buttons,
                         Qt::LayoutDirection reading = Qt::RightToLeft)
{
    layOut(box, text, title, icon, buttons, reading);
    box.exec();
    // clickedButton can be null when the box closes without a button; callers read null as No or
    // Cancel.
    return box.clickedButton();
}

// In test mode a watched box is laid out as it would be shown and handed to the watcher, shown
// but not run; it closes when the watcher returns.
void watch(const QString &text, const QString &title, Messages::Icon icon,
           const QList<QPair<QString, QMessageBox::ButtonRole>> &buttons, Qt::LayoutDirection reading)
{
    if (!state().watcher)
        return;
    QMessageBox box(QApplication::activeWindow());
    layOut(box, text, title, icon, buttons, reading);
    // Shown rather than run with exec, so no modal loop blocks the watcher; the box is closed once
    // the watcher returns.
    box.show();
    state().watcher(box);
    box.close();
}

const QList<QPair<QString, QMessageBox::ButtonRole>> &okButton()
{
    static const QList<QPair<QString, QMessageBox::ButtonRole>> b{{kOk, QMessageBox::AcceptRole}};
    return b;
}

const QList<QPair<QString, QMessageBox::ButtonRole>> &yesNoButtons(bool cancel)
{
    static const QList<QPair<QString, QMessageBox::ButtonRole>> two{{kYes, QMessageBox::YesRole},
                                                                     {kNo, QMessageBox::NoRole}};
    static const QList<QPair<QString, QMessageBox::ButtonRole>> three{
        {kYes, QMessageBox::YesRole}, {kNo, QMessageBox::NoRole}, {kCancel, QMessageBox::RejectRole}};
    return cancel ? three : two;
}

} // namespace

void Messages::ok(const QString &text, const QString &title, Icon icon)
{
    state().shown << text;
    state().titles << title;
    state().directions << Qt::RightToLeft;
    // Recording comes before the quiet check, so the shown lists hold every box, whether shown or
    // answered from the queue.
    if (quiet())
        return watch(text, title, icon, okButton(), Qt::RightToLeft);
    QMessageBox box(QApplication::activeWindow());
    showBox(text, title, icon, box, okButton());
}

void Messages::okLeftToRight(const QString &text, const QString &title)
{
    state().shown << text;
    state().titles << title;
    state().directions << Qt::LeftToRight;
    if (quiet())
        return watch(text, title, Icon::None, okButton(), Qt::LeftToRight);
    QMessageBox box(QApplication::activeWindow());
    showBox(text, title, Icon::None, box, okButton(), Qt::LeftToRight);
}

bool Messages::yesNo(const QString &text, const QString &title, Icon icon)
{
    state().shown << text;
    state().titles << title;
    state().directions << Qt::RightToLeft;
    if (quiet()) {
        watch(text, title, icon, yesNoButtons(false), Qt::RightToLeft);
        // The watcher sees the box before the answer is taken, so it sees it even when takeAnswer
        // then stops the program.
        return takeAnswer(text, false) == Yes;
    }
    QMessageBox box(QApplication::activeWindow());
    QAbstractButton *pressed = showBox(text, title, icon, box, yesNoButtons(false));
    // The answer is told by the pressed button's caption; a null button reads as No.
    return pressed && pressed->text() == kYes;
}

Messages::Answer Messages::yesNoCancel(const QString &text, const QString &title, Icon icon)
{
    state().shown << text;
    state().titles << title;
    state().directions << Qt::RightToLeft;
    if (quiet()) {
        watch(text, title, icon, yesNoButtons(true), Qt::RightToLeft);
        return takeAnswer(text, true);
    }
    QMessageBox box(QApplication::activeWindow());
    QAbstractButton *pressed = showBox(text, title, icon, box, yesNoButtons(true));
    // Yes and No are told by caption; any other outcome is Cancel.
    if (pressed && pressed->text() == kYes)
        return Yes;
    if (pressed && pressed->text() == kNo)
        return No;
    return Cancel;   // the Cancel button, Escape or the close box
}

void Messages::layOutNotice(QMessageBox &box, const QString &text, Qt::LayoutDirection reading)
{
    // Laid out like the notices of ok(), with no title (so the display name) and no icon.
    layOut(box, text, {}, Icon::None, {{kOk, QMessageBox::AcceptRole}}, reading);
}

// An empty function, as reset() sets, turns watching off, since watch() returns early when there
// is no watcher.
void Messages::watchBoxes(std::function<void(QMessageBox &)> watcher) { state().watcher = std::move(watcher); }

void Messages::queue(Answer answer) { state().answers.enqueue(answer); }
int Messages::pending() { return int(state().answers.size()); }
QStringList Messages::shown() { return state().shown; }
QStringList Messages::shownTitles() { return state().titles; }
QList<Qt::LayoutDirection> Messages::shownDirections() { return state().directions; }
// Keeps the queued answers and the watcher; only the records are emptied.
void Messages::clearShown()
{
    state().shown.clear();
    state().titles.clear();
    state().directions.clear();
}

// Unlike clearShown, this also drops the queued answers and the watcher.
void Messages::reset()
{
    state().watcher = {};
    state().answers.clear();
    state().shown.clear();
    state().titles.clear();
    state().directions.clear();
}

// The same switch that quiet() reads through isTestMode.
void Messages::setTestMode(bool on) { platform::setTestMode(on); }

} // namespace platform
