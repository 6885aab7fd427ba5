/*
 * The flag only turns test mode on: setTestMode(false) cannot turn it off under the offscreen or
 * minimal platform.
 */
#include "platform/testmode.h"

#include <QGuiApplication>

namespace platform {

namespace {
bool g_testMode = false;
}

void setTestMode(bool on) { g_testMode = on; }

bool isTestMode()
{
    if (g_testMode)
        return true;
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace platform
