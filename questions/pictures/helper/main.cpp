// kv2metafile: draws one Windows metafile (EMF or placeable WMF) read from
// standard input and writes it as PNG to standard output, at its own size.
// Exit status 0 with the picture; 1 when it does not draw. Standard output
// must be a pipe: the helper writes no files.
//
// The converters it runs are not safe on damaged metafiles, and pictures
// come from shared folders: the programs run this helper for every
// metafile, so that a damaged one takes down nothing but the helper. It
// limits itself before it reads a byte.
#include "MetafileDrawing.h"

#include <questions/pictures/PictureCaps.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KV2_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV2_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef KV2_ADDRESS_SANITIZER
// The converters and fontconfig keep allocations until exit; in a
// sanitizer build the leak check at exit would fail every good picture.
extern "C" int __lsan_is_turned_off()
{
    return 1;
}
#endif

namespace {

constexpr rlim_t CpuSeconds = 10;

// Lowers a limit, never raising one the helper inherited lower, which
// setrlimit would refuse.
void limit(int resource, rlim_t soft, rlim_t hard)
{
    rlimit value{};
    getrlimit(resource, &value);
    value.rlim_cur = std::min({soft, value.rlim_cur, value.rlim_max});
    value.rlim_max = std::min(hard, value.rlim_max);
    setrlimit(resource, &value);
}

void limitItself()
{
    // AddressSanitizer reserves terabytes of shadow address space up front,
    // so a sanitizer build leaves the address space open.
#ifndef KV2_ADDRESS_SANITIZER
    constexpr rlim_t AddressSpace = rlim_t(1) << 30;
    limit(RLIMIT_AS, AddressSpace, AddressSpace);
#endif
    // SIGXCPU at the soft limit, SIGKILL a second later.
    limit(RLIMIT_CPU, CpuSeconds, CpuSeconds + 1);
    limit(RLIMIT_CORE, 0, 0);
    // No files are written. A write that fontconfig may try to its cache
    // then fails instead of killing the helper.
    std::signal(SIGXFSZ, SIG_IGN);
    limit(RLIMIT_FSIZE, 0, 0);
}

// The metafile on standard input, or nothing when it exceeds the cap.
QByteArray readInput()
{
    QByteArray data;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
        if (got == 0)
            return data;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        if (data.size() + got > Pictures::MaxMetafileBytes)
            return {};
        data.append(chunk, got);
    }
}

bool writeOutput(const QByteArray& png)
{
    for (qsizetype at = 0; at < png.size();) {
        const ssize_t put = write(STDOUT_FILENO, png.constData() + at, size_t(png.size() - at));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    limitItself();
    const QByteArray data = readInput();
    if (data.isEmpty())
        return 1;
    // Text is drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The application took the numeric locale from the environment; the
    // converters print SVG coordinates with the C library, and a Russian
    // decimal comma would break them.
    std::setlocale(LC_NUMERIC, "C");
    const QImage image = Pictures::MetafileDrawing::draw(data);
    if (image.isNull())
        return 1;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    if (!writer.write(image))
        return 1;
    return writeOutput(png) ? 0 : 1;
}
