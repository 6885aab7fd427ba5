#pragma once
// The program's right-to-left Persian look and where its shipped files live.

#include <QString>
#include <QStringList>

class QApplication;

namespace platform {

// Right-to-left layout and font substitutes for the Windows fonts the windows
// name ("B Mitra", "Tahoma", "B Titr") among the installed Persian fonts.
void applyPersianLook(QApplication &app);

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
