#pragma once

#include <QByteArray>
#include <QString>

// Every conversion between Unicode text in memory and the single-byte code
// pages at the file and wire edges goes through this module: code page 1251
// for files and datagrams, code page 866 for the compile log.
namespace Foundation::Codec {

// Encodes text; a character the code page cannot hold becomes one '?', a
// character beyond the 16-bit range included (never 0x1A, which the
// statistics file treats as its end).
QByteArray toCp1251(const QString& text);
QString fromCp1251(const QByteArray& bytes);
QByteArray toCp866(const QString& text);
QString fromCp866(const QByteArray& bytes);

// True when the bytes start with the UTF-8 byte-order mark, or hold bytes of
// 128 and above and are entirely valid UTF-8.
bool looksLikeUtf8(const QByteArray& bytes);

// Decodes a file that a teacher may have written by hand: UTF-8 when it looks
// like UTF-8 (the byte-order mark dropped), code page 1251 otherwise.
QString decodeHandWritten(const QByteArray& bytes);

} // namespace Foundation::Codec
