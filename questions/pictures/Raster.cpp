#include "Raster.h"

#include "PictureCaps.h"

#include <QBuffer>
#include <QImageReader>

namespace Pictures {

QImage decodeRaster(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize declared = reader.size();
    // The reader itself refuses what exceeds its allocation limit.
    if (declared.isValid() && !drawable(declared))
        return {};
    return reader.read();
}

} // namespace Pictures
