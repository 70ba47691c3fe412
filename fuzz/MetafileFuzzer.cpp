// Feeds arbitrary bytes to the metafile helper's converters in this
// process: the helper's own guards, libemf2svg or libwmf, and Qt SVG's
// reading of what they write. What it finds
// in the converters is contained by design, as the programs run them only
// in the helper's process; it shows what a damaged metafile can do there.
//
// It stops before drawing: libemf2svg finalises fontconfig to convert text
// given as glyph indices, which aborts a process whose Qt has drawn text
// before. The helper draws one picture and converts before Qt looks a font
// up; a process that converts input after input cannot.
#include <questions/pictures/helper/MetafileDrawing.h>

#include <QGuiApplication>
#include <QSvgRenderer>

#include <clocale>
#include <cstdint>

// libemf2svg looks fonts up with fontconfig for text given as glyph
// indices; fontconfig keeps what it allocates reachable only through its
// memory-mapped caches, which the leak checker does not scan.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication app(*argc, *argv);
    // As in the helper: the converters print SVG numbers with the C library.
    std::setlocale(LC_NUMERIC, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QSvgRenderer renderer(Pictures::MetafileDrawing::toSvg(bytes));
    return 0;
}
