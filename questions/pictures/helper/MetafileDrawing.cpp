#include "MetafileDrawing.h"

#include <foundation/Codec.h>
#include <questions/pictures/PictureCaps.h>

#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>
#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace Pictures::MetafileDrawing {
namespace {

quint16 le16(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

quint32 le32(const QByteArray& data, qsizetype at)
{
    const auto* p = reinterpret_cast<const uchar*>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

QByteArray emfToSvg(const QByteArray& data)
{
    generatorOptions options{};
    options.nameSpace = nullptr;
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t length = 0;
    QByteArray copy = data;
    const int ok = emf2svg(copy.data(), size_t(copy.size()), &out, &length, &options);
    QByteArray svg;
    if (ok && out)
        svg = QByteArray(out, qsizetype(length));
    std::free(out);
    return svg;
}

// libwmf writes the metafile's text bytes as they are, which for a Russian
// metafile is code page 1251; the SVG must be UTF-8.
QByteArray wmfToSvg(const QByteArray& data)
{
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    // A metafile that does not play is refused quietly: libwmf would print
    // its complaints to the program's error output.
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        return {};
    }
    QByteArray copy = data;
    QByteArray svg;
    wmfD_Rect bbox{};
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(copy.data()), long(copy.size())) ==
            wmf_E_None &&
        wmf_scan(api, 0, &bbox) == wmf_E_None) {
        wmf_svg_t* device = WMF_SVG_GetData(api);
        device->out = wmf_stream_create(api, nullptr);
        device->bbox = bbox;
        unsigned int width = 0;
        unsigned int height = 0;
        wmf_display_size(api, &width, &height, 96, 96);
        device->width = width;
        device->height = height;
        const bool played = device->out && wmf_play(api, 0, &bbox) == wmf_E_None;
        char* buffer = nullptr;
        unsigned long length = 0;
        if (device->out)
            wmf_stream_destroy(api, device->out, &buffer, &length);
        if (played && buffer && width > 0 && height > 0)
            svg = Foundation::Codec::fromCp1251(QByteArray(buffer, qsizetype(length))).toUtf8();
        // The memory stream's buffer comes from libwmf's own allocator.
        if (buffer)
            wmf_free(api, buffer);
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return svg;
}

// libemf2svg reads the header's description as two strings: the first up
// to its end mark, the second from there on for as many 16-bit characters as
// the whole description. All of it must lie in the data.
bool descriptionFits(const QByteArray& data, qint64 headerSize)
{
    const qint64 count = le32(data, 60);
    const qint64 offset = le32(data, 64);
    if (offset == 0)
        return true;
    if (offset < 88 || offset + 2 * count > headerSize)
        return false;
    for (qint64 i = 0; i < count; ++i) {
        if (le16(data, offset + 2 * i) == 0)
            return offset + 2 * (i + 1) + 2 * count <= data.size();
    }
    return false;
}

} // namespace

bool isEnhanced(const QByteArray& data)
{
    constexpr qsizetype Header = 88;
    if (data.size() < Header || le32(data, 0) != 1 || le32(data, 40) != 0x464D4520)
        return false;
    const qint64 headerSize = le32(data, 4);
    return headerSize >= Header && headerSize <= data.size() && descriptionFits(data, headerSize);
}

bool isPlaceable(const QByteArray& data)
{
    constexpr qsizetype PlaceableHeader = 22;
    constexpr qsizetype LargestRecordAt = PlaceableHeader + 12;
    // The largest record is counted in 16-bit words.
    return data.size() >= PlaceableHeader + 18 && le32(data, 0) == 0x9AC6CDD7 &&
           qint64(le32(data, LargestRecordAt)) * 2 <= data.size() - PlaceableHeader;
}

QByteArray toSvg(const QByteArray& data)
{
    if (data.size() > MaxMetafileBytes)
        return {};
    if (isEnhanced(data))
        return emfToSvg(data);
    if (isPlaceable(data))
        return wmfToSvg(data);
    return {};
}

QImage draw(const QByteArray& data)
{
    QSvgRenderer renderer(toSvg(data));
    if (!renderer.isValid() || !drawable(renderer.defaultSize()))
        return {};
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

} // namespace Pictures::MetafileDrawing
