// Sets the cost of drawing a metafile through the helper program against
// drawing it in this process with the converters directly, per picture: in
// process; through the helper, each time a new process (uncached); and
// again from the program's cache (cached). Run from the build's bin/
// folder, where the helper is.
//
//   bench_metafile [RUNS] [METAFILE...]   (default: the sample EMF and WMF)
#include <questions/pictures/Metafile.h>
#include <questions/pictures/helper/MetafileDrawing.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// Milliseconds per run, the mean of RUNS runs.
double perRun(int runs, const std::function<bool()>& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) {
        if (!work()) {
            std::fprintf(stderr, "bench_metafile: the picture did not draw\n");
            std::exit(1);
        }
    }
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The converters print SVG numbers as the C locale does, as in the
    // helper.
    std::setlocale(LC_NUMERIC, "C");
    QStringList args = app.arguments().mid(1);
    const int runs = args.isEmpty() ? 20 : std::max(1, args.takeFirst().toInt());
    if (args.isEmpty()) {
        args = {QStringLiteral(KV2_SAMPLES "/pics/circle.emf"),
                QStringLiteral(KV2_SAMPLES "/pics/right_triangle.wmf")};
    }
    std::printf("%-22s %12s %14s %12s   (ms per picture, mean of %d)\n", "metafile", "in process",
                "helper, new", "helper, kept", runs);
    for (const QString& name : std::as_const(args)) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "bench_metafile: cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray data = file.readAll();
        const double inProcess =
            perRun(runs, [&] { return !Pictures::MetafileDrawing::draw(data).isNull(); });
        const double uncached = perRun(runs, [&] {
            Pictures::Metafile::resetHelper();
            return !Pictures::Metafile::toImage(data).isNull();
        });
        const double cached =
            perRun(runs, [&] { return !Pictures::Metafile::toImage(data).isNull(); });
        std::printf("%-22s %12.2f %14.2f %12.4f\n", qPrintable(QFileInfo(name).fileName()),
                    inProcess, uncached, cached);
    }
    return 0;
}
