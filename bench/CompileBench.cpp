// Compiles a generated test source of 20,000 questions and sets the time of
// the whole compile against the time zlib alone takes (level 9) to compress
// the same compiled question stream, measured in the same run.
//
//   compile_bench [QUESTIONS]
#include "GeneratedTopic.h"

#include <questions/Compiler.h>
#include <questions/QuestionFile.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Runs WORK the given number of times and returns the fastest run in milliseconds, so that one run
// slowed by the system does not count; with zero runs it returns 1e99.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e99;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Without an argument it compiles 20,000 questions; a non-numeric argument makes atoi return
    // 0, which is raised to 1.
    const int questions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("BENCH.QST"));
    const QString log = dir.filePath(QStringLiteral("BENCH.log"));
    {
        // The inner scope closes the file, so the whole source is on disk before the compiler
        // opens it.
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(generateTopicSource(questions)) < 0)
            return 1;
    }
    int count = 0;
    const double compileMs = bestOf(5, [&] {
        // After the five runs, count holds what the last compile returned.
        count = Questions::compileTestSource(source, log, Questions::CompressionLevel::Max);
    });

    QFile compiled(Questions::compiledFileName(source));
    if (!compiled.open(QIODevice::ReadOnly))
        return 1;
    // The compiled file is inflated back to its raw question stream, so that zlib alone compresses
    // exactly the bytes the compile compressed.
    const QByteArray stream = Questions::inflateQuestionFile(compiled).data;
    const double zlibMs = bestOf(5, [&] {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        Questions::deflateQuestionFile(stream, buffer, Questions::CompressionLevel::Max);
    });
    std::printf("questions compiled:        %d\n", count);
    std::printf("compiled stream:           %lld bytes\n", static_cast<long long>(stream.size()));
    std::printf("whole compile (best of 5): %.1f ms\n", compileMs);
    std::printf("zlib level 9 alone:        %.1f ms\n", zlibMs);
    // A compile of 550 ms against 500 ms of zlib gives 1.10, the largest ratio the aim accepts.
    std::printf("ratio:                     %.2f (aim: 1.1 or less)\n", compileMs / zlibMs);
    // The line bench/run_all.sh gathers into its table.
    std::printf("RESULT\tcompile %d questions\t%.1f ms\t%.1f ms (zlib level 9)\t%.2f\t<= 1.1\n",
                count, compileMs, zlibMs, compileMs / zlibMs);
    return 0;
}
