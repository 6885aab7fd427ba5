#pragma once
// The program's right-to-left Persian look and where its shipped files live.

#include <QString>
#include <QStringList>

class QApplication;
class QCoreApplication;
class QTranslator;

namespace platform {

// Right-to-left layout and font substitutes for the Windows fonts the windows
// name ("B Mitra", "Tahoma", "B Titr") among the installed Persian fonts. Captions
// drawn by the style (buttons, check boxes, tabs, group titles) that hold no Persian
// letter are laid out in their control's direction: "Other inf." never becomes ".Other inf",
// nor ">" a "<". A caption that is a path ("/a/b/c", "C:\a") reads left to right as written
// in any control (a folder box, a drive list, a picker's folders), never "a/b/c/".
void applyPersianLook(QApplication &app);

// Qt's own words (a text box's context menu, the print, page set-up and file dialogs) in
// Persian, from Qt's translation "qtbase_fa" in the folder (by default Qt's translations
// folder). Returns the translator installed (the application owns it), or null, Qt's English
// kept, when the file is missing or unreadable.
QTranslator *installQtTranslations(QCoreApplication &app, const QString &folder = QString());

// Makes the named Windows fonts resolve to their substitutes (applyPersianLook does
// it too); for painting without the application's look, as the reports do.
void installFontSubstitutes();

// Font families the named Windows font is drawn with on this machine.
QStringList fontSubstitutes(const QString &windowsFamily);

// Folder of what ships beside the executable (report templates, the guide).
// Defaults to the executable's folder; tests may point it elsewhere.
QString programFolder();
void setProgramFolder(const QString &folder);   // empty restores the default

} // namespace platform
