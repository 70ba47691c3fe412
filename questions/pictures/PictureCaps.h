#pragma once

#include <QImageReader>
#include <QSize>

// The caps every picture is drawn within, shared by the pictures library
// and the metafile helper, so that a check never accepts what drawing then
// refuses.
namespace Pictures {

// The largest picture side drawn: far beyond any question's picture.
constexpr int MaxSide = 8192;

// Whether a picture of SIZE may be decoded and drawn: sides up to MaxSide,
// and no more pixel memory than Qt's image readers take (128 MiB unless
// changed), for metafiles as for the raster classes.
inline bool drawable(const QSize& size)
{
    if (size.isEmpty() || size.width() > MaxSide || size.height() > MaxSide)
        return false;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit <= 0 || qint64(size.width()) * size.height() * 4 <= limit;
}

// The largest metafile drawn: metafiles are drawings, far smaller than
// this even with bitmaps inside, and the helper that draws them has a
// gigabyte of address space for the file, its SVG and the picture.
constexpr qsizetype MaxMetafileBytes = 64 * 1024 * 1024;

} // namespace Pictures
