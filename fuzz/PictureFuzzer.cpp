// Feeds arbitrary bytes to what decodes pictures in the programs' own
// process, as a picture file from a shared folder reaches it when a test
// source is compiled or a question file read: the decode checks of the
// raster classes, and the reading of the metafile helper's answer. The
// first byte picks which. A check must refuse bad bytes without a crash, a
// hang or a huge allocation, and bytes it accepts must draw. Metafiles
// themselves are drawn by the helper in a process of its own (see
// MetafileFuzzer.cpp); this target never starts a process.
#include <questions/PictureClasses.h>
#include <questions/pictures/Metafile.h>
#include <questions/pictures/Pictures.h>

#include <QCoreApplication>

#include <array>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Every refused picture makes Qt's image readers warn; long runs keep
    // their logs for the fuzzer's own reports.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication app(*argc, *argv);
    Pictures::registerPictureClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static const std::array<QString, 3> classes{
        QStringLiteral("TBitmap"), QStringLiteral("TJPEGImage"), QStringLiteral("TIcon")};
    if (size == 0)
        return 0;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const std::size_t choice = data[0] % (classes.size() + 1);
    if (choice == classes.size()) {
        Pictures::Metafile::fromAnswer(bytes);
        return 0;
    }
    const QString& className = classes[choice];
    if (Questions::PictureClasses::loadable(className, bytes) &&
        Pictures::toImage({className, bytes}).isNull())
        std::abort();
    return 0;
}
