/*
 * Implements the little-endian integer, byte and code page 1251 string encodings for writing and
 * reading. Every InStream read calls need() before touching the buffer and advances m_pos only
 * after that check passes, so a read that throws Error leaves the position unchanged. enter()
 * counts the nested records open and throws once MaxDepth are open; leave() lowers the count.
 */
#include "ByteStream.h"

#include "Codec.h"
#include "Error.h"

namespace Foundation {
namespace {
constexpr int MaxDepth = 64;
}

void OutStream::writeInt32(std::int32_t value)
{
    writeUInt32(std::uint32_t(value));
}

void OutStream::writeUInt32(std::uint32_t value)
{
    // Least significant byte first: 0x12345678 is written as 78 56 34 12.
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF),
                           char((value >> 16) & 0xFF), char((value >> 24) & 0xFF)};
    m_data.append(bytes, 4);
}

void OutStream::writeByte(std::uint8_t value)
{
    m_data.append(char(value));
}

void OutStream::writeString(const QString& text)
{
    const QByteArray bytes = Codec::toCp1251(text);
    // The prefix counts encoded bytes, not QString units: the codec turns a surrogate pair into
    // one '?', so the two counts can differ.
    writeInt32(std::int32_t(bytes.size()));
    m_data.append(bytes);
}

void InStream::need(qsizetype count) const
{
    // A negative count fails too. At offset 10 of a 12-byte buffer, need(4) throws, reporting 2
    // bytes left.
    if (count < 0 || count > remaining())
        throw Error(QStringLiteral("Read past the end of the data: %1 bytes needed at offset %2, "
                                   "%3 left")
                        .arg(count)
                        .arg(m_pos)
                        .arg(remaining()));
}

std::int32_t InStream::readInt32()
{
    return std::int32_t(readUInt32());
}

std::uint32_t InStream::readUInt32()
{
    need(4);
    const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_pos);
    m_pos += 4;
    // Each byte is taken as unsigned so none sign-extends; 78 56 34 12 gives 0x12345678.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint8_t InStream::readByte()
{
    need(1);
    return std::uint8_t(m_data.at(m_pos++));
}

QByteArray InStream::readBytes(qsizetype count)
{
    need(count);
    QByteArray out = m_data.mid(m_pos, count);
    m_pos += count;
    return out;
}

QString InStream::readString()
{
    const std::int32_t length = readInt32();
    if (length <= 0)
        return {};
    need(length);
    // Decoded straight from the buffer: no copy of the bytes on the way.
    const QString text =
        Codec::fromCp1251(QByteArray::fromRawData(m_data.constData() + m_pos, length));
    m_pos += length;
    return text;
}

void InStream::seek(qsizetype position)
{
    // An offset equal to the size is allowed and leaves atEnd() true.
    if (position < 0 || position > m_data.size())
        throw Error(QStringLiteral("Seek outside the data: offset %1 of %2")
                        .arg(position)
                        .arg(m_data.size()));
    m_pos = position;
}

void InStream::enter()
{
    // Checked before incrementing, so 64 levels may be open and the 65th enter() throws.
    if (m_depth >= MaxDepth)
        throw Error(QStringLiteral("Object records nested deeper than %1 levels").arg(MaxDepth));
    ++m_depth;
}

} // namespace Foundation
