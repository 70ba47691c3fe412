#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

// Windows metafiles (EMF and placeable WMF), drawn by the helper program
// kv2metafile in a process of its own: the converters it runs are not safe
// on damaged metafiles, and a damaged picture must never take a program
// down. The helper reads the metafile on its standard input and answers
// with the picture as PNG. A program converts each metafile once: the
// pictures drawn, and the refusals, are kept by a hash of their bytes.
namespace Pictures::Metafile {

// How long the helper may take for one picture unless a test sets it.
constexpr int DefaultTimeoutMs = 10000;

// Whether DATA starts like an EMF (a header record with the " EMF"
// signature) or a placeable WMF, within the size drawn: what does not
// never starts the helper.
bool hasSignature(const QByteArray& data);

// The metafile drawn at its own size by the helper; a null image when it is
// refused: no signature, or the helper crashed, ran out of time, failed,
// wrote too much or wrote no drawable PNG.
QImage toImage(const QByteArray& data);

// The helper's answer: a PNG of a drawable size, decoded; a null image for
// anything else.
QImage fromAnswer(const QByteArray& answer);

// Runs PROGRAM with ARGUMENTS in place of the helper, with a time limit of
// TIMEOUT_MS (for tests); forgets what was converted.
void setHelper(const QString& program, const QStringList& arguments, int timeoutMs);
// The helper again: kv2metafile from the program's own folder, else from
// PATH, with the default time limit; forgets what was converted.
void resetHelper();

} // namespace Pictures::Metafile
