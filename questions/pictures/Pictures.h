#pragma once

#include <questions/Picture.h>

#include <QImage>

// Decoding and drawing of question pictures, kept apart from the question
// bank so that the bank needs no QtGui.
namespace Pictures {

// Registers the picture classes with their decode checks in the question
// bank: "TBitmap" (BMP), "TJPEGImage" (JPEG), "TMetafile" (placeable WMF or
// EMF) for compiled question streams, and "TIcon" (ICO) for test sources
// only. Safe to call again.
void registerPictureClasses();

// The picture drawn at its own size; a null image when it does not decode.
// Metafiles are drawn by a helper program (Metafile.h).
QImage toImage(const Questions::TPicture& picture);

} // namespace Pictures
