#pragma once

#include <QByteArray>

// Windows metafiles as SVG, which Qt SVG parses and draws.
namespace Pictures::Metafile {

bool isEnhanced(const QByteArray& data);
bool isPlaceable(const QByteArray& data);

// The metafile (EMF or placeable WMF) as a UTF-8 SVG document; empty when it
// is neither or cannot be converted.
QByteArray toSvg(const QByteArray& data);

} // namespace Pictures::Metafile
