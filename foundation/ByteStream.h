#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace Foundation {

// Writes the record encodings into memory: little-endian 32-bit integers,
// single bytes, raw bytes and length-prefixed code page 1251 strings.
class OutStream
{
public:
    void writeInt32(std::int32_t value);
    void writeUInt32(std::uint32_t value);
    void writeByte(std::uint8_t value);
    void writeBytes(const QByteArray& bytes) { m_data.append(bytes); }
    // Length (in encoded bytes) then the code page 1251 bytes, no terminator.
    void writeString(const QString& text);

    const QByteArray& data() const { return m_data; }
    qsizetype size() const { return m_data.size(); }

private:
    QByteArray m_data;
};

// Reads the same encodings from a byte buffer. Every read checks the bytes
// that are left first and throws Foundation::Error on a short read, so a
// length field is never trusted beyond the data actually present.
class InStream
{
public:
    explicit InStream(QByteArray data) : m_data(std::move(data)) {}

    std::int32_t readInt32();
    std::uint32_t readUInt32();
    std::uint8_t readByte();
    QByteArray readBytes(qsizetype count);
    // A length of 0 or below is the empty string and consumes only the
    // four length bytes.
    QString readString();

    qsizetype position() const { return m_pos; }
    void seek(qsizetype position);
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    const QByteArray& data() const { return m_data; }

    // Nesting depth of object records being read, so that a record nested in
    // itself over and over cannot exhaust the call stack.
    int depth() const { return m_depth; }
    void enter();
    void leave() { --m_depth; }

private:
    void need(qsizetype count) const;

    QByteArray m_data;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace Foundation
