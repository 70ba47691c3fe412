#include "Metafile.h"

#include "PictureCaps.h"
#include "Raster.h"

#include <QCache>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

namespace Pictures::Metafile {
namespace {

const QString HelperName = QStringLiteral("kv2metafile");

// The pictures kept, by their pixel memory: room for the largest drawable
// picture (Qt's image memory limit), or a topic's ordinary metafiles many
// times over. A refusal is kept at the cost of a small entry, so refusals
// too are bounded in number.
constexpr qsizetype CacheBytes = 128 * 1024 * 1024;
constexpr qsizetype EntryCost = 1024;

quint32 le32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

struct Helper
{
    // Empty: kv2metafile, looked up when it runs.
    QString program;
    QStringList arguments;
    int timeoutMs = DefaultTimeoutMs;
};

struct State
{
    QMutex mutex;
    Helper helper;
    QCache<QByteArray, QImage> pictures{CacheBytes};
};

State& state()
{
    static State s;
    return s;
}

// The helper is installed beside the programs, as the station finds the
// server program: in the program's own folder, else on PATH.
QString helperProgram()
{
    const QString folder =
        QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    const QFileInfo own(folder + u'/' + HelperName);
    if (own.isFile() && own.isExecutable())
        return own.filePath();
    return QStandardPaths::findExecutable(HelperName);
}

// The most a drawable picture's PNG can take: its pixels uncompressed, with
// room for PNG's row filters and framing.
qint64 answerCap()
{
    const qint64 pixels = qint64(MaxSide) * MaxSide * 4;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return (limit > 0 ? qMin(limit, pixels) : pixels) + 1024 * 1024;
}

// What the helper wrote when it exited by itself with status 0 in time and
// within the cap; empty otherwise. Its error output is dropped.
QByteArray runHelper(const Helper& helper, const QByteArray& data)
{
    const QString program = helper.program.isEmpty() ? helperProgram() : helper.program;
    if (program.isEmpty())
        return {};
    const QDeadlineTimer deadline(helper.timeoutMs);
    QProcess process;
    const auto refuse = [&process] {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    };
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, helper.arguments);
    if (!process.waitForStarted(int(deadline.remainingTime())))
        return refuse();
    process.write(data);
    process.closeWriteChannel();
    const qint64 cap = answerCap();
    QByteArray answer;
    while (process.state() == QProcess::Running) {
        if (deadline.hasExpired())
            return refuse();
        // A helper that closed its output has nothing more to say: wait
        // for its end instead of for output.
        if (!process.waitForReadyRead(int(deadline.remainingTime())) &&
            process.state() == QProcess::Running)
            process.waitForFinished(int(deadline.remainingTime()));
        answer += process.readAllStandardOutput();
        if (answer.size() > cap)
            return refuse();
    }
    answer += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        answer.size() > cap)
        return {};
    return answer;
}

} // namespace

bool hasSignature(const QByteArray& data)
{
    if (data.size() > MaxMetafileBytes)
        return false;
    const bool enhanced = data.size() >= 88 && le32(data, 0) == 1 && le32(data, 40) == 0x464D4520;
    const bool placeable = data.size() >= 40 && le32(data, 0) == 0x9AC6CDD7;
    return enhanced || placeable;
}

QImage toImage(const QByteArray& data)
{
    if (!hasSignature(data))
        return {};
    const QByteArray key = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    State& s = state();
    Helper helper;
    {
        const QMutexLocker lock(&s.mutex);
        if (const QImage* kept = s.pictures.object(key))
            return *kept;
        helper = s.helper;
    }
    // Run without the lock: other threads' pictures need not wait for this.
    const QImage image = fromAnswer(runHelper(helper, data));
    const QMutexLocker lock(&s.mutex);
    s.pictures.insert(key, new QImage(image), qMax(image.sizeInBytes(), EntryCost));
    return image;
}

QImage fromAnswer(const QByteArray& answer)
{
    static const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);
    if (!answer.startsWith(PngSignature))
        return {};
    return decodeRaster(answer, "PNG");
}

void setHelper(const QString& program, const QStringList& arguments, int timeoutMs)
{
    State& s = state();
    const QMutexLocker lock(&s.mutex);
    s.helper = Helper{program, arguments, timeoutMs};
    s.pictures.clear();
}

void resetHelper()
{
    setHelper({}, {}, DefaultTimeoutMs);
}

} // namespace Pictures::Metafile
