// How long a large statistics file takes to become a workbook, and how much
// memory that takes: a file of result lines in the built-in format (about
// 50 MB by default, stations of both decimal separators) is read into a
// table and written as a workbook, each step timed, with the process's
// peak resident memory after each.
//
//   bench_statistics_workbook [--megabytes N]
#include <foundation/Codec.h>
#include <foundation/Language.h>
#include <spreadsheet/StatisticsTable.h>
#include <spreadsheet/Workbook.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Writes result lines until the file holds MEGABYTES; returns the count.
qint64 writeStatistics(const QString& path, qint64 megabytes)
{
    const Foundation::TLanguage builtIn{QString()};
    Foundation::Locale comma;
    comma.decimalSeparator = QStringLiteral(",");
    const Foundation::Locale point;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(Foundation::Codec::toCp1251(builtIn.text(Foundation::Msg::rsStatFmtHdr)) + "\r\n");
    qint64 lines = 0;
    while (file.size() < megabytes * 1024 * 1024) {
        const int n = 5 + int(lines % 20);
        const double points = double(lines % (n * 4)) / 4;
        const QString line = builtIn.format(
            Foundation::Msg::rsStatFmt,
            {QStringLiteral("Ученик %1 Фамилия-Длинная").arg(lines), QStringLiteral("К"), points,
             (long long)n, points / n, points * 5 / n, QStringLiteral("4-"),
             QStringLiteral("09:%1:00").arg(lines % 60, 2, 10, QLatin1Char('0')),
             QStringLiteral("00:20:41"), QStringLiteral("00:02:04"), QStringLiteral("10:20:41"),
             QStringLiteral("11.12.2001"), QStringLiteral("PC%1").arg(lines % 30),
             QStringLiteral("pupil"), QStringLiteral("Алгебра;Геометрия;Тригонометрия")},
            lines % 2 ? comma : point);
        file.write(Foundation::Codec::toCp1251(line) + "\r\n");
        ++lines;
    }
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qint64 megabytes = 50;
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--megabytes"))
        megabytes = qBound(1, args[2].toInt(), 2000);

    QTemporaryDir dir;
    const QString statistics = dir.filePath(QStringLiteral("STAT_KV2.TXT"));
    const QString workbook = dir.filePath(QStringLiteral("STAT_KV2.xlsx"));
    const qint64 lines = writeStatistics(statistics, megabytes);
    if (lines < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(statistics));
        return 1;
    }
    std::printf("statistics file: %.1f MB, %lld result lines; peak memory so far %.0f MB\n",
                double(QFileInfo(statistics).size()) / 1e6, (long long)lines, peakMegabytes());

    QElapsedTimer clock;
    clock.start();
    const auto table = Spreadsheet::readStatisticsTable(statistics);
    if (!table) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(table.error()));
        return 1;
    }
    std::printf("read into a table: %.2f s, %lld rows; peak memory %.0f MB\n",
                double(clock.nsecsElapsed()) / 1e9, (long long)table.value().rows.size(),
                peakMegabytes());

    clock.restart();
    QString error;
    if (!Spreadsheet::writeWorkbook(workbook, table.value(), &error)) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("written as a workbook: %.2f s, %.1f MB; peak memory %.0f MB\n",
                double(clock.nsecsElapsed()) / 1e9, double(QFileInfo(workbook).size()) / 1e6,
                peakMegabytes());
    return 0;
}
