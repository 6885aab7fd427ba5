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

// A text with each path it shows laid out left to right as written, whatever its neighbours:
// a line that is a path, a path after a blank or a mark (running to its line's end, or to the
// end of the last word holding a separator when Persian words follow), and a value held between
// left-to-right marks that is a path. Each is held in a left-to-right embedding (U+202A ..
// U+202C) with a left-to-right mark after each separator, so two Persian names, or a name and a
// dated folder, keep their order; an embedding, not an isolate, so that a sentence joined left to
// right around a path (Messages::okLeftToRight) keeps its pieces on either side of it.
// Idempotent; a text with no path comes back as it was. The message boxes show their texts
// through it, and the look paints every caption and label through it.
QString pathsAsWritten(const QString &text);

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
