#pragma once
// Settings of the shell: web addresses and the updater. Read from clinic.ini in the data
// folder when it sets them, otherwise the defaults below.

#include <QString>

namespace AppSettings {
QString updatePageAddress();        // menu "سايت بروزرساني"
QString homePageAddress();          // toolbar "سايت بروز رساني"
QString organisationPageAddress();  // the login window's logo
QString updaterProgram();           // started detached by "بروزرساني پس از دانلود"
}  // namespace AppSettings
