#pragma once

#include <QByteArray>

// Windows metafiles as SVG, which Qt SVG parses and draws.
namespace Pictures::Metafile {

// An EMF that libemf2svg may be given: its header record, with its
// description, lies in the data (libemf2svg reads the description without
// checking where it ends), and it has no text given as glyph indices
// (libemf2svg finalises fontconfig under Qt to draw it).
bool isEnhanced(const QByteArray& data);
// A placeable WMF whose header declares no record larger than the metafile
// holds: libwmf takes memory for its largest record before reading any.
bool isPlaceable(const QByteArray& data);

// The metafile (EMF or placeable WMF) as a UTF-8 SVG document; empty when it
// is neither or cannot be converted.
QByteArray toSvg(const QByteArray& data);

} // namespace Pictures::Metafile
