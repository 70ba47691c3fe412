// Feeds arbitrary bytes to the decode check of a picture class, as a picture
// file from a shared folder reaches it when a test source is compiled or a
// question file read; the first byte picks the class. A check must refuse
// bad bytes without a crash, a hang or a huge allocation, and bytes it
// accepts must draw.
#include <questions/PictureClasses.h>
#include <questions/pictures/Pictures.h>

#include <QGuiApplication>

#include <array>
#include <cstdint>
#include <cstdlib>

// Fontconfig keeps what it allocates for a font lookup reachable only
// through its memory-mapped caches, which the leak checker does not scan.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Metafiles draw their text, which needs a QGuiApplication.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every refused picture makes Qt's image readers warn; long runs keep
    // their logs for the fuzzer's own reports.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QGuiApplication app(*argc, *argv);
    Pictures::registerPictureClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::array<QString, 4> classes{
        QStringLiteral("TBitmap"), QStringLiteral("TJPEGImage"), QStringLiteral("TIcon"),
        QStringLiteral("TMetafile")};
    if (size == 0)
        return 0;
    const QString& className = classes[data[0] % classes.size()];
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (Questions::PictureClasses::loadable(className, bytes) &&
        Pictures::toImage({className, bytes}).isNull())
        std::abort();
    return 0;
}
