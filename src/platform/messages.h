#pragma once
// The program's message boxes: OK notices and Yes/No, Yes/No/Cancel questions.
// A real run shows a right-to-left box with Persian buttons. In test mode
// (platform::setTestMode, an offscreen platform, or any queued answer) no
// dialog is ever shown: texts are recorded, notices return at once, and each
// question takes the next queued answer; a question with no queued answer (or
// a Cancel queued for a Yes/No question) stops the program with qFatal, so a
// test can never hang on a dialog.

#include <QString>
#include <QList>
#include <QStringList>
#include <Qt>

#include <functional>

class QMessageBox;

namespace platform {

class Messages {
public:
    enum Answer { Yes, No, Cancel };
    enum class Icon { None, Information, Warning, Critical, Question };

    static void ok(const QString &text, const QString &title = {}, Icon icon = Icon::None);
    // An OK notice read left to right: a sentence whose Persian pieces are joined around a
    // value in left-to-right order reads right only so.
    static void okLeftToRight(const QString &text, const QString &title = {});
    // true = Yes
    static bool yesNo(const QString &text, const QString &title = {}, Icon icon = Icon::None);
    static Answer yesNoCancel(const QString &text, const QString &title = {}, Icon icon = Icon::None);

    // Test side.
    static void queue(Answer answer);
    static int pending();               // answers queued and not yet taken
    static QStringList shown();         // texts of every box shown so far, in order
    static QStringList shownTitles();   // their titles (empty: the default title)
    static QList<Qt::LayoutDirection> shownDirections();   // their reading order
    static void clearShown();
    static void reset();                // clears the queue and the shown texts
    static void setTestMode(bool on);   // same switch as platform::setTestMode
    // Each box from here on, laid out as it would be shown, is shown to `watcher` (not run) and
    // closed when it returns: a test reads the box the user would see. reset() ends it.
    static void watchBoxes(std::function<void(QMessageBox &)> watcher);
    // Lays out `box` as ok() / okLeftToRight() show a notice, without showing it.
    static void layOutNotice(QMessageBox &box, const QString &text, Qt::LayoutDirection reading);
};

} // namespace platform
