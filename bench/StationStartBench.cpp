// The station's start to its login window shown, against a bare window's
// start: Kvilant2 with KVILANT_EXIT_WHEN_SHOWN=1 and its program folder a
// temporary copy of the sample topics, and bench_bare_window, both from
// this program's folder, started by turns RUNS times (15); the medians of
// the wall times from start to exit count. The platform is what
// QT_QPA_PLATFORM names, offscreen when it is not set. Loopback only.
//
//   bench_station_start [--runs N]
#include "LoopbackOnly.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file).prepend(u'/');
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// Milliseconds from start to exit; negative when it failed.
double timeStart(const QString& program)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 15;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs"))
            runs = qBound(1, args[i + 1].toInt(), 200);
    }
    keepToLoopback(29600);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!copyTree(QStringLiteral(KV2_SAMPLES), home.path())) {
        std::fprintf(stderr, "bench: cannot copy the sample topics\n");
        return 1;
    }
    qputenv("KVILANT_HOME", QFile::encodeName(home.path()));
    qputenv("KVILANT_EXIT_WHEN_SHOWN", "1");
    // The station keeps its data under the user's folders; here a fresh one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));

    const QString folder = QCoreApplication::applicationDirPath() + u'/';
    const QString station = folder + QStringLiteral("Kvilant2");
    const QString bare = folder + QStringLiteral("bench_bare_window");
    // One start of each first, so that both run from the page cache.
    if (timeStart(bare) < 0 || timeStart(station) < 0) {
        std::fprintf(stderr, "bench: %s or %s did not start and exit cleanly\n",
                     qUtf8Printable(bare), qUtf8Printable(station));
        return 1;
    }
    std::vector<double> bareTimes;
    std::vector<double> stationTimes;
    for (int i = 0; i < runs; ++i) {
        bareTimes.push_back(timeStart(bare));
        stationTimes.push_back(timeStart(station));
    }
    if (std::min(*std::min_element(bareTimes.begin(), bareTimes.end()),
                 *std::min_element(stationTimes.begin(), stationTimes.end())) < 0)
        return 1;
    const double bareMs = median(bareTimes);
    const double stationMs = median(stationTimes);
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::printf("platform %s, %d starts each, medians\n", platform.constData(), runs);
    std::printf("bare window shown:           %.1f ms\n", bareMs);
    std::printf("station's login window shown: %.1f ms\n", stationMs);
    std::printf("ratio:                       %.2f (aim: 1.5 or less)\n", stationMs / bareMs);
    std::printf("RESULT\tstation start to login window (%s)\t%.1f ms\t%.1f ms (bare window)\t%.2f"
                "\t<= 1.5\n",
                platform.constData(), stationMs, bareMs, stationMs / bareMs);
    return 0;
}
