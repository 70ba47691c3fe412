/*
 * Maps picture class names to decoders. Registration gives the question bank a check per class
 * that succeeds only when the data decodes to a non-null image. toImage dispatches on the same
 * four names with the same decoders, so what a check accepts is drawn by the same call.
 */
#include "Pictures.h"

#include "Metafile.h"
#include "Raster.h"

#include <questions/PictureClasses.h>

namespace Pictures {

void registerPictureClasses()
{
    using namespace Questions::PictureClasses;
    add(QStringLiteral("TBitmap"),
        [](const QByteArray& data) { return !decodeRaster(data, "BMP").isNull(); });
    add(QStringLiteral("TJPEGImage"),
        [](const QByteArray& data) { return !decodeRaster(data, "JPEG").isNull(); });
    add(QStringLiteral("TMetafile"),
        [](const QByteArray& data) { return !Metafile::toImage(data).isNull(); });
    // TIcon differs only in registration; toImage still decodes it like the other three classes.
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
        return Metafile::toImage(picture.Data);
    if (picture.ClassName == u"TIcon")
        return decodeRaster(picture.Data, "ICO");
    // Any other class name, an empty one included, gives a null image.
    return {};
}

} // namespace Pictures
