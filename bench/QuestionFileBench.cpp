// Loads the compressed question file of a generated topic of 20,000
// questions, as the station does when a topic is ticked, and sets the time
// against zlib alone inflating the same compressed bytes from memory into a
// buffer of the right size, measured in the same run.
//
//   bench_question_file [QUESTIONS]
#include "GeneratedTopic.h"

#include <questions/Compiler.h>
#include <questions/QuestionFile.h>
#include <questions/QuestionList.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include <zlib.h>

namespace {

// The median of RUNS timings in milliseconds: the machine is shared, and
// a single slow run says nothing about the code.
double medianOf(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int questions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("BENCH.QST"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(generateTopicSource(questions)) < 0)
            return 1;
    }
    Questions::compileTestSource(source, dir.filePath(QStringLiteral("BENCH.log")),
                                 Questions::CompressionLevel::Max);
    const QString compiled = Questions::compiledFileName(source);
    QFile file(compiled);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    file.close();

    int loaded = 0;
    bool complete = false;
    const double loadMs = medianOf(11, [&] {
        Questions::TQuestionList list;
        const Questions::QuestionFileRead read = Questions::readQuestionFile(compiled, list);
        loaded = read.added;
        complete = read.complete;
    });

    // The inflated size is known beforehand here; the library learns it
    // only while inflating.
    uLongf inflatedSize = 0;
    {
        std::vector<Bytef> probe(std::size_t(bytes.size()) * 16);
        for (;;) {
            inflatedSize = uLongf(probe.size());
            const int code =
                uncompress(probe.data(), &inflatedSize,
                           reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()));
            if (code == Z_OK)
                break;
            if (code != Z_BUF_ERROR)
                return 1;
            probe.resize(probe.size() * 2);
        }
    }
    std::vector<Bytef> out(inflatedSize);
    const double zlibMs = medianOf(11, [&] {
        uLongf size = uLongf(out.size());
        uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.constData()),
                   uLong(bytes.size()));
    });

    std::printf("questions loaded:          %d%s\n", loaded, complete ? "" : " (incomplete!)");
    std::printf("compressed file:           %lld bytes, %lu inflated\n",
                static_cast<long long>(bytes.size()), static_cast<unsigned long>(inflatedSize));
    std::printf("load (median of 11):       %.1f ms\n", loadMs);
    std::printf("zlib inflate alone:        %.1f ms\n", zlibMs);
    std::printf("ratio:                     %.2f (aim: 1.3 or less)\n", loadMs / zlibMs);
    std::printf(
        "RESULT\tload a .QSZ of %d questions\t%.1f ms\t%.1f ms (zlib inflate)\t%.2f\t<= 1.3\n",
        loaded, loadMs, zlibMs, loadMs / zlibMs);
    return complete && loaded == questions ? 0 : 1;
}
