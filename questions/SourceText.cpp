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

} // namespace

TSourceText::TSourceText(const QByteArray& fileBytes)
    : m_bytes(normaliseLineEnds(
          Foundation::Codec::looksLikeUtf8(fileBytes)
              ? Foundation::Codec::toCp1251(Foundation::Codec::decodeHandWritten(fileBytes))
              : fileBytes))
{}

void TSourceText::next(int& lineNo)
{
    m_previous = m_current;
    m_current = m_pos < m_bytes.size() ? m_bytes.at(m_pos++) : char(0);
    if (m_current == '\r')
        ++lineNo;
}

void TSourceText::stepBack()
{
    if (m_pos > 0)
        --m_pos;
}

} // namespace Questions
