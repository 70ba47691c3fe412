#include "StatisticsFile.h"

#include <foundation/Codec.h>
#include <foundation/Error.h>

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Station::StatisticsFile {
namespace {

using Foundation::Error;

constexpr off_t CtrlZWindow = 128;

Error systemError(const QString& what, const QString& path, int code)
{
    return Error(
        QStringLiteral("%1 %2: %3").arg(what, path, QString::fromLocal8Bit(strerror(code))));
}

// The text as one line of the file: CR, LF and Ctrl-Z would break the
// file's lines, any other control character is no text either.
QByteArray lineBytes(QString text)
{
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return Foundation::Codec::toCp1251(text) + "\r\n";
}

void writeAll(int fd, const QByteArray& data, off_t at)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::pwrite(fd, data.constData() + done, size_t(data.size() - done), at + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw errno;
        done += n;
    }
}

} // namespace

QString pathIn(const QString& folder)
{
    QString path = folder + QString::fromUtf16(FileName);
    path.replace(u'\\', u'/');
    return path;
}

LockedFile::LockedFile(const QString& path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
{
    if (m_fd < 0)
        throw systemError(QStringLiteral("Cannot open"), path, errno);
    // An open-file-description lock: a classic one would go with the first
    // close of any descriptor of this file in the process.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_OFD_SETLK, &lock) < 0) {
        const int code = errno;
        ::close(m_fd);
        throw systemError(QStringLiteral("Cannot lock"), path, code);
    }
}

LockedFile::~LockedFile()
{
    ::close(m_fd);
}

void append(const QString& path, const QString& header, const QString& line)
{
    const LockedFile locked(path);
    const int fd = locked.descriptor();

    struct stat info = {};
    if (::fstat(fd, &info) < 0)
        throw systemError(QStringLiteral("Cannot read"), path, errno);
    off_t end = info.st_size;

    // A Ctrl-Z near the end marks the end of the text: cut the file there.
    if (end > 0) {
        const off_t from = end > CtrlZWindow ? end - CtrlZWindow : 0;
        char tail[CtrlZWindow];
        const ssize_t got = ::pread(fd, tail, size_t(end - from), from);
        if (got < 0)
            throw systemError(QStringLiteral("Cannot read"), path, errno);
        if (const void* z = std::memchr(tail, 26, size_t(got))) {
            end = from + (static_cast<const char*>(z) - tail);
            if (::ftruncate(fd, end) < 0)
                throw systemError(QStringLiteral("Cannot write"), path, errno);
        }
    }

    QByteArray data;
    if (end == 0)
        data = lineBytes(header);
    data += lineBytes(line);
    try {
        writeAll(fd, data, end);
        if (::fdatasync(fd) < 0 && errno != EINVAL && errno != EROFS)
            throw errno;
    } catch (int code) {
        // Leave no half line behind for the next station to append to.
        (void)!::ftruncate(fd, end);
        throw systemError(QStringLiteral("Cannot write"), path, code);
    }
}

bool appendWithRetry(const QString& path, const QString& header, const QString& line,
                     const std::function<bool()>& askRetry)
{
    for (;;) {
        try {
            append(path, header, line);
            return true;
        } catch (const Foundation::Error&) {
            if (!askRetry())
                return false;
        }
    }
}

} // namespace Station::StatisticsFile
