#pragma once
// Small stand-ins for the Windows shell calls the windows make. In test mode
// (platform::isTestMode) nothing leaves the program: requests are recorded.

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;

namespace platform {

// Shell execute: opens documents and web addresses with the desktop's handler.
class Shell {
public:
    static bool open(const QString &urlOrPath);          // an address with a scheme, or a file path
    static bool startDetached(const QString &program, const QStringList &args = {});

    static QStringList opened();                         // test mode: what open() got
    static QList<QStringList> started();                 // test mode: program then args
    static void clearRecorded();
};

// Display-mode switch and screen width.
class Display {
public:
    // Width of the primary screen in device pixels (or the test width).
    static int screenWidth();
    static void setTestWidth(int pixels);                // 0 drops the override

    // Switches the display mode; only on X11 with xrandr, else does nothing and
    // returns false. In test mode records the request, makes screenWidth()
    // report w and returns true.
    static bool changeMode(int w, int h);
    static QList<QSize> modeRequests();
    static void clearRequests();
};

// File and folder pickers. An empty result means the user cancelled. In test
// mode each call takes the next queued answer; with none queued it stops the
// program with qFatal.
class Pickers {
public:
    static QString folder(const QString &title, const QString &start = {});
    static QString openFile(const QString &title, const QString &start = {}, const QString &filter = {});
    static QString saveFile(const QString &title, const QString &start = {}, const QString &filter = {});

    // The dialog a picker shows (the desktop's where it offers one, else Qt's own, whose path
    // boxes read left to right), for tests to look at.
    enum class Kind { Folder, OpenFile, SaveFile };
    static std::unique_ptr<QFileDialog> dialog(Kind kind, const QString &title, const QString &start = {},
                                               const QString &filter = {});

    static void queue(const QString &answer);
    static int pending();
    static void reset();
};

} // namespace platform
