/*
 * Sends the program's desktop requests (opening documents or addresses, starting programs,
 * switching the display mode, asking for a file or folder) to Qt and the system unless test mode
 * is on. In test mode each of those requests goes to one process-wide record instead: opens and
 * starts are listed, mode requests are listed and set the reported screen width, and pickers take
 * answers a test queued ahead. Tests read the record through the accessors and empty it with the
 * clear and reset calls, since it carries over between cases.
 */
#include "platform/shell.h"

#include "platform/testmode.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QQueue>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {

// One record shared by Shell, Display and Pickers; clearRecorded empties only opened and started,
// clearRequests only modes, and reset only the picker answers.
struct Recorded {
    QStringList opened;
    QList<QStringList> started;
    QList<QSize> modes;
    // Zero means no override, so screenWidth asks the real screen; changeMode sets it in test mode
    // and only setTestWidth(0) drops it.
    int testWidth = 0;
    QQueue<QString> pickerAnswers;
};

// A function-local static, built on first use, so it exists before any caller whatever the order
// of static initialisation.
Recorded &recorded()
{
    static Recorded r;
    return r;
}

// Answers come out first in, first out; an empty queue stops the run with the picker's kind and
// title rather than passing for a cancel.
QString takePickerAnswer(const char *what, const QString &title)
{
    if (recorded().pickerAnswers.isEmpty())
        qFatal("Pickers: %s with no queued answer: %s", what, qPrintable(title));
    return recorded().pickerAnswers.dequeue();
}

} // namespace

bool Shell::open(const QString &urlOrPath)
{
    if (isTestMode()) {
        recorded().opened << urlOrPath;
        return true;
    }
    const QUrl asUrl(urlOrPath, QUrl::StrictMode);
    // "C:/x" parses with scheme "c": only schemes longer than a drive letter count.
    const bool isAddress = asUrl.isValid() && asUrl.scheme().size() > 1;
    return QDesktopServices::openUrl(isAddress ? asUrl : QUrl::fromLocalFile(urlOrPath));
}

bool Shell::startDetached(const QString &program, const QStringList &args)
{
    if (isTestMode()) {
        // The program is stored first, so each entry reads as a whole command line.
        recorded().started << (QStringList{program} + args);
        return true;
    }
    return QProcess::startDetached(program, args);
}

QStringList Shell::opened() { return recorded().opened; }
QList<QStringList> Shell::started() { return recorded().started; }

void Shell::clearRecorded()
{
    recorded().opened.clear();
    recorded().started.clear();
}

int Display::screenWidth()
{
    // The override applies outside test mode too.
    if (recorded().testWidth > 0)
        return recorded().testWidth;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    // Geometry is in device-independent pixels: 1280 wide at ratio 1.5 gives 1920 device pixels.
    return qRound(screen->geometry().width() * screen->devicePixelRatio());
}

// Negative widths clamp to 0, which drops the override.
void Display::setTestWidth(int pixels) { recorded().testWidth = qMax(0, pixels); }

bool Display::changeMode(int w, int h)
{
    if (isTestMode()) {
        recorded().modes << QSize(w, h);
        recorded().testWidth = w;
        return true;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const QString xrandr = QStandardPaths::findExecutable(QStringLiteral("xrandr"));
    if (xrandr.isEmpty())
        return false;
    QProcess p;
    p.start(xrandr, {QStringLiteral("-s"), QStringLiteral("%1x%2").arg(w).arg(h)});
    // Waits up to ten seconds; a hung xrandr is killed and given one more second to end.
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    // A crash or a nonzero exit code counts as failure.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QList<QSize> Display::modeRequests() { return recorded().modes; }
void Display::clearRequests() { recorded().modes.clear(); }

std::unique_ptr<QFileDialog> Pickers::dialog(Kind kind, const QString &title, const QString &start,
                                             const QString &filter)
{
    // Made without a parent, so the returned unique_ptr is its only owner.
    auto dialog = std::make_unique<QFileDialog>(nullptr, title, start, filter);
    switch (kind) {
    case Kind::Folder:
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        break;
    case Kind::OpenFile: dialog->setFileMode(QFileDialog::ExistingFile); break;
    case Kind::SaveFile:
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        break;
    }
    // The name box takes a name or a whole path, typed or pasted: it reads left to right, as
    // the program's own path boxes do (the folder box and lists are the look's: paths read as
    // written in any control).
    if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        name->setLayoutDirection(Qt::LeftToRight);
    return dialog;
}

namespace {

QString picked(Pickers::Kind kind, const QString &title, const QString &start, const QString &filter)
{
    const std::unique_ptr<QFileDialog> dialog = Pickers::dialog(kind, title, start, filter);
    // A cancel or a closed dialog gives the empty string that means cancelled.
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles().value(0);
}

} // namespace

QString Pickers::folder(const QString &title, const QString &start)
{
    if (isTestMode())
        return takePickerAnswer("folder picker", title);
    return picked(Kind::Folder, title, start, {});
}

QString Pickers::openFile(const QString &title, const QString &start, const QString &filter)
{
    if (isTestMode())
        return takePickerAnswer("open-file picker", title);
    return picked(Kind::OpenFile, title, start, filter);
}

QString Pickers::saveFile(const QString &title, const QString &start, const QString &filter)
{
    if (isTestMode())
        return takePickerAnswer("save-file picker", title);
    return picked(Kind::SaveFile, title, start, filter);
}

// Queue answers in the order the code under test opens pickers; an empty answer plays a cancel.
void Pickers::queue(const QString &answer) { recorded().pickerAnswers.enqueue(answer); }
int Pickers::pending() { return int(recorded().pickerAnswers.size()); }
void Pickers::reset() { recorded().pickerAnswers.clear(); }

} // namespace platform
