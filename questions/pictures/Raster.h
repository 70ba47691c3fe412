#pragma once

#include <QByteArray>
#include <QImage>

namespace Pictures {

// DATA decoded by Qt's image reader for FORMAT ("BMP", "JPEG", "ICO",
// "PNG"); a null image when it does not decode or declares a size that is
// not drawable, which is refused before any pixel memory is taken.
QImage decodeRaster(const QByteArray& data, const char* format);

} // namespace Pictures
