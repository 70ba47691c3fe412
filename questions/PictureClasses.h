#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The picture classes a question may carry, by class name, each with the
// check that tells whether some bytes are a picture of that class. The
// question bank itself decodes nothing: the pictures library registers the
// checks at start-up. A name without a registered check is an unknown class,
// and a picture of it is dropped.
namespace Questions::PictureClasses {

using DecodeCheck = std::function<bool(const QByteArray& data)>;

// Registers (or replaces) a class that compiled question streams may carry.
void add(const QString& className, DecodeCheck check);
// Registers (or replaces) a class that only test sources may name (an icon):
// the compiler stores it, but no stream reader accepts it.
void addSourceOnly(const QString& className, DecodeCheck check);
// Forgets every class (for tests that start from an empty table).
void clear();

// True when CLASS_NAME may be read from a compiled question stream and DATA
// decodes as that class.
bool readable(const QString& className, const QByteArray& data);
// True when a test source may name CLASS_NAME and DATA decodes as it.
bool loadable(const QString& className, const QByteArray& data);

// The class a picture file's extension chooses (bmp, jpg, jpeg, wmf, emf,
// ico, in any letter case); empty for any other extension.
QString classForFileName(const QString& fileName);

} // namespace Questions::PictureClasses
