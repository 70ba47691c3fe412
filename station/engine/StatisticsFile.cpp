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

// Closes the descriptor (and so drops the lock) on every way out.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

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

void append(const QString& path, const QString& header, const QString& line)
{
    const QByteArray name = QFile::encodeName(path);
    Descriptor file{::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)};
    if (file.fd < 0)
        throw systemError(QStringLiteral("Cannot open"), path, errno);

    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(file.fd, F_SETLK, &lock) < 0)
        throw systemError(QStringLiteral("Cannot lock"), path, errno);

    struct stat info = {};
    if (::fstat(file.fd, &info) < 0)
        throw systemError(QStringLiteral("Cannot read"), path, errno);
    off_t end = info.st_size;

    // A Ctrl-Z near the end marks the end of the text: cut the file there.
    if (end > 0) {
        const off_t from = end > CtrlZWindow ? end - CtrlZWindow : 0;
        char tail[CtrlZWindow];
        const ssize_t got = ::pread(file.fd, tail, size_t(end - from), from);
        if (got < 0)
            throw systemError(QStringLiteral("Cannot read"), path, errno);
        if (const void* z = std::memchr(tail, 26, size_t(got))) {
            end = from + (static_cast<const char*>(z) - tail);
            if (::ftruncate(file.fd, end) < 0)
                throw systemError(QStringLiteral("Cannot write"), path, errno);
        }
    }

    QByteArray data;
    if (end == 0)
        data = Foundation::Codec::toCp1251(header) + "\r\n";
    data += Foundation::Codec::toCp1251(line) + "\r\n";
    try {
        writeAll(file.fd, data, end);
        if (::fdatasync(file.fd) < 0 && errno != EINVAL && errno != EROFS)
            throw errno;
    } catch (int code) {
        // Leave no half line behind for the next station to append to.
        (void)!::ftruncate(file.fd, end);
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
