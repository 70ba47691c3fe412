#include "Pictures.h"

#include "Metafile.h"

#include <questions/PictureClasses.h>

#include <QPainter>
#include <QSvgRenderer>

namespace Pictures {
namespace {

QImage decodeRaster(const QByteArray& data, const char* format)
{
    return QImage::fromData(data, format);
}

QImage drawMetafile(const QByteArray& data)
{
    QSvgRenderer renderer(Metafile::toSvg(data));
    const QSize size = renderer.defaultSize();
    if (!renderer.isValid() || size.isEmpty() || size.width() > 8192 || size.height() > 8192)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

bool metafileDecodes(const QByteArray& data)
{
    const QSvgRenderer renderer(Metafile::toSvg(data));
    return renderer.isValid() && !renderer.defaultSize().isEmpty();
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
