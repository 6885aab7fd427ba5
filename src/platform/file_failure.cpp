/*
 * Turns a system error on a file into Persian words for the user, or into a log line.
 * fileFailureCause maps the error's portable condition to a message. For refusals and missing
 * files, it looks at the file on disk with readOnlyFile, replacingRefused and writtenFile, to tell
 * the earlier file from its folder. untoldFileFailure supplies a category of its own, so a failure
 * without a system cause gets no words.
 */
#include "platform/file_failure.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

namespace {

// A category of its own lets fileFailureCause recognise an untold failure by comparing categories,
// whatever the value.
class UntoldCategory : public std::error_category {
public:
    const char *name() const noexcept override { return "file"; }
    std::string message(int) const override { return "the system told no cause"; }
};

bool ownerMayWrite(const QFileInfo &info) { return info.permissions() & QFileDevice::WriteOwner; }

} // namespace

std::error_code untoldFileFailure()
{
    // One static instance, so every code returned carries the same category object and the
    // comparison holds.
    static const UntoldCategory category;
    return {1, category};
}

bool readOnlyFile(const QString &file)
{
    // A relative or empty name gives false without touching the disk.
    if (file.isEmpty() || !QFileInfo(file).isAbsolute())
        return false;
    const QFileInfo info(file);
    return info.exists() && !info.isDir() && !ownerMayWrite(info);
}

std::error_code replacingRefused(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isAbsolute())
        return {};
    const QFileInfo info(file);
    if (!info.exists() || info.isDir())
        return {};
    if (!ownerMayWrite(info))
        return std::make_error_code(std::errc::permission_denied);
#ifdef Q_OS_UNIX
    // access checks the system's actual rights, such as a read-only disk; a file gone in between
    // (ENOENT) counts as no refusal.
    if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), W_OK) != 0 && errno != ENOENT)
        return {errno, std::generic_category()};
#else
    if (!info.isWritable())
        return std::make_error_code(std::errc::permission_denied);
#endif
    return {};
}

QString writtenFile(const QString &file)
{
    QFileInfo info(file);
    // A chain of 127 or more links, or a loop, brings depth to 0 and returns the name unchanged.
    int depth = 128;
    while (--depth && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : file;
}

QString fileFailureCause(std::error_code cause, const QString &file)
{
    if (!cause || cause.category() == untoldFileFailure().category())
        return {};
    // Comparing the default condition matches the same cause whichever category the code came in.
    const std::error_condition c = cause.default_error_condition();
    if (c == std::errc::no_space_on_device
#ifdef EDQUOT
        || c == std::error_condition(EDQUOT, std::generic_category())
#endif
    )
        return QStringLiteral("جاي خالي ديسک تمام شده است.");
    if (c == std::errc::read_only_file_system)
        return QStringLiteral("ديسک فقط خواندني است.");
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted) {
        // The folder may let the program write while the earlier file does not, or the other way.
        if (readOnlyFile(file))
            return QStringLiteral("فايل پيشين فقط خواندني است.");
        const std::error_code refused = replacingRefused(file);
        if (refused == std::errc::permission_denied || refused == std::errc::operation_not_permitted)
            return QStringLiteral("برنامه اجازه تغيير فايل پيشين را ندارد.");
        return QStringLiteral("برنامه اجازه نوشتن در اين پوشه را ندارد.");
    }
    if (c == std::errc::no_such_file_or_directory || c == std::errc::not_a_directory) {
        // The folder there, the file gone: something else took the file while it was written.
        // A link's file is written in its target's folder.
        const QFileInfo info(file.isEmpty() ? file : writtenFile(file));
        if (!file.isEmpty() && info.isAbsolute() && QFileInfo(info.absolutePath()).isDir())
            return QStringLiteral("فايل در ميان نوشتن از پوشه برداشته شد.");
        return QStringLiteral("پوشه فايل وجود ندارد.");
    }
    if (c == std::errc::io_error)
        return QStringLiteral("ديسک خوانده يا نوشته نشد؛ شايد حافظه جدا شده يا ديسک آسيب ديده است.");
    if (c == std::errc::is_a_directory)
        return QStringLiteral("به جاي فايل، پوشه اي به همين نام در آنجا هست.");
    return {};
}

void logFileFailure(const QString &file, std::error_code cause)
{
    qWarning("file %s not written: %s (%s %d)", qPrintable(QDir::toNativeSeparators(file)),
             cause ? cause.message().c_str() : "no cause told", cause.category().name(), cause.value());
}

} // namespace platform
