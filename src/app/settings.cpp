/*
 * Each getter reads one key from clinic.ini in the data folder and returns the built-in value when
 * the key is absent. No value is cached by this code: every call builds a new QSettings on the
 * file.
 */
#include "settings.h"

#include <QDir>
#include <QSettings>

#include "common/database.h"
#include "platform/look.h"

namespace {
QString read(const QString& key, const QString& fallback)
{
    const QSettings ini(QDir(clinic::DataFolder::path()).filePath(QStringLiteral("clinic.ini")),
                        QSettings::IniFormat);
    return ini.value(key, fallback).toString();
}
}  // namespace

QString AppSettings::updatePageAddress()
{
    return read(QStringLiteral("web/update"), QStringLiteral("https://example.org/clinic/update"));
}

QString AppSettings::homePageAddress()
{
    return read(QStringLiteral("web/home"), QStringLiteral("https://example.org/clinic"));
}

QString AppSettings::organisationPageAddress()
{
    return read(QStringLiteral("web/organisation"), QStringLiteral("https://example.org/zarviyan"));
}

// The default updater sits in the program folder, not the data folder where clinic.ini lives.
QString AppSettings::updaterProgram()
{
    return read(QStringLiteral("updater/program"),
                QDir(platform::programFolder()).filePath(QStringLiteral("up2date")));
}
