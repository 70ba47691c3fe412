#include "SourceText.h"

#include <foundation/Codec.h>

namespace Questions {
namespace {

QByteArray normaliseLineEnds(const QByteArray& bytes)
{
    const bool hasCr = bytes.contains('\r');
    const bool hasLf = bytes.contains('\n');
    if (hasCr == hasLf)
        return bytes;
    const char lone = hasLf ? '\n' : '\r';
    QByteArray out;
    out.reserve(bytes.size() + bytes.count(lone));
    for (char c : bytes) {
        if (c == lone)
            out.append("\r\n", 2);
        else
            out.append(c);
    }
    return out;
}

// A source a teacher wrote in UTF-8, in code page 1251. A character the code
// page lacks becomes "?"; at the start of a line that "?" would open a new
// question, so a blank goes in front of it there and the line stays text.
QByteArray fromHandWritten(const QByteArray& fileBytes)
{
    const QString text = Foundation::Codec::decodeHandWritten(fileBytes);
    QString guarded;
    guarded.reserve(text.size() + 16);
    bool lineStart = true;
    for (const QChar c : text) {
        if (lineStart && c != u'?' && Foundation::Codec::toCp1251(QString(c)) == "?")
            guarded += u' ';
        guarded += c;
        lineStart = c == u'\n' || c == u'\r';
    }
    return Foundation::Codec::toCp1251(guarded);
}

} // namespace

TSourceText::TSourceText(const QByteArray& fileBytes)
    : m_bytes(normaliseLineEnds(
          Foundation::Codec::looksLikeUtf8(fileBytes) ? fromHandWritten(fileBytes) : fileBytes))
{}

} // namespace Questions
