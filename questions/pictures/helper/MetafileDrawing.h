#pragma once

#include <QByteArray>
#include <QImage>

// Windows metafiles drawn through SVG: libemf2svg (EMF) and libwmf (placeable
// WMF) write SVG, which Qt SVG draws. Only the metafile helper program (and
// its fuzz target and benchmark) links this: the converters are not safe on
// damaged metafiles, so no program runs them in its own process.
namespace Pictures::MetafileDrawing {

// An EMF that libemf2svg may be given: its header record, with its
// description, lies in the data (libemf2svg reads the description without
// checking where it ends).
bool isEnhanced(const QByteArray& data);
// A placeable WMF whose header declares no record larger than the metafile
// holds: libwmf takes memory for its largest record before reading any.
bool isPlaceable(const QByteArray& data);

// The metafile (EMF or placeable WMF) as a UTF-8 SVG document; empty when it
// is neither or cannot be converted. The converters print numbers with the
// C library's formatting: the numeric locale must be "C".
QByteArray toSvg(const QByteArray& data);

// The metafile drawn at its own size on white; a null image when it does
// not convert or its size is not drawable. Needs a QGuiApplication. It
// converts before it draws: libemf2svg finalises fontconfig to convert text
// given as glyph indices, which harms nothing only while Qt has not looked
// a font up yet, as in the helper, which draws one metafile.
QImage draw(const QByteArray& data);

} // namespace Pictures::MetafileDrawing
