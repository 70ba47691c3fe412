#include "Pictures.h"

#include "Metafile.h"

#include <questions/PictureClasses.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

namespace Pictures {
namespace {

// The largest picture side drawn: far beyond any question's picture.
constexpr int MaxSide = 8192;

// Whether a picture of SIZE may be decoded and drawn: sides up to MaxSide,
// and no more pixel memory than Qt's image readers take (128 MiB unless
// changed), for metafiles as for the raster classes.
bool drawable(const QSize& size)
{
    if (size.isEmpty() || size.width() > MaxSide || size.height() > MaxSide)
        return false;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit;
}

// The size the header declares is checked before any pixel memory is taken;
// the reader itself refuses what exceeds its allocation limit.
QImage decodeRaster(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize declared = reader.size();
    if (declared.isValid() && !drawable(declared))
        return {};
    return reader.read();
}

bool drawable(const QSvgRenderer& renderer)
{
    return renderer.isValid() && drawable(renderer.defaultSize());
}

QImage drawMetafile(const QByteArray& data)
{
    QSvgRenderer renderer(Metafile::toSvg(data));
    if (!drawable(renderer))
        return {};
    QImage image(renderer.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

bool metafileDecodes(const QByteArray& data)
{
    return drawable(QSvgRenderer(Metafile::toSvg(data)));
}

} // namespace

void registerPictureClasses()
{
    using namespace Questions::PictureClasses;
    add(QStringLiteral("TBitmap"),
        [](const QByteArray& data) { return !decodeRaster(data, "BMP").isNull(); });
    add(QStringLiteral("TJPEGImage"),
        [](const QByteArray& data) { return !decodeRaster(data, "JPEG").isNull(); });
    add(QStringLiteral("TMetafile"), metafileDecodes);
    addSourceOnly(QStringLiteral("TIcon"),
                  [](const QByteArray& data) { return !decodeRaster(data, "ICO").isNull(); });
}

QImage toImage(const Questions::TPicture& picture)
{
    if (picture.ClassName == u"TBitmap")
        return decodeRaster(picture.Data, "BMP");
    if (picture.ClassName == u"TJPEGImage")
        return decodeRaster(picture.Data, "JPEG");
    if (picture.ClassName == u"TMetafile")
        return drawMetafile(picture.Data);
    if (picture.ClassName == u"TIcon")
        return decodeRaster(picture.Data, "ICO");
    return {};
}

} // namespace Pictures
