/*
 * Builds and takes apart statistics datagrams. A sender serialises a message, compresses the
 * record with a per-thread Deflater and frames it with build. A receiver calls readHeader, then
 * checksumMatches and body, then inflate, which uses a per-thread Inflater and caps the output
 * size. The zlib states are thread-local and reset for each record, so two threads never share
 * one.
 */
#include "Datagram.h"

#include "Crc.h"
#include "StatMessage.h"

#include <foundation/ByteStream.h>
#include <foundation/Error.h>
#include <foundation/Identity.h>

#include <random>
#include <zlib.h>

namespace Statistics::Datagram {

using Foundation::Result;

std::uint32_t NewDatagramId()
{
    // One generator per thread: senders on several threads (the benchmark's)
    // must not share one unguarded state, which repeats ids.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::uint32_t> draw(0, 2147483646u);
    return draw(engine) ^ Foundation::Identity::tickCount();
}

namespace {

// One zlib state per thread, reset for each record. Setting up a level 9
// deflate state allocates about a quarter of a megabyte, which per datagram
// cost the server more than the compression itself.
class Deflater
{
public:
    // A failed init is remembered, and every later run on this thread throws instead of using the
    // stream.
    Deflater() { m_ready = deflateInit(&m_stream, Z_BEST_COMPRESSION) == Z_OK; }
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // A zlib stream with the default window and memory level, as compress2
    // would make it.
    QByteArray run(const QByteArray& record)
    {
        // The reset clears the previous record's state and total_out, so one stream serves many
        // records.
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            throw Foundation::Error(QStringLiteral("The record cannot be compressed"));
        // deflateBound is the largest output this input can produce, so one Z_FINISH call can
        // complete the stream.
        QByteArray out(qsizetype(deflateBound(&m_stream, uLong(record.size()))), Qt::Uninitialized);
        m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(record.constData()));
        m_stream.avail_in = uInt(record.size());
        m_stream.next_out = reinterpret_cast<Bytef*>(out.data());
        m_stream.avail_out = uInt(out.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            throw Foundation::Error(QStringLiteral("The record cannot be compressed"));
        // total_out counts only this record since the reset, so the buffer shrinks to the bytes
        // actually written.
        out.resize(qsizetype(m_stream.total_out));
        return out;
    }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

class Inflater
{
public:
    Inflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Null when the state never started or cannot be reset; inflate then reports a failure.
    z_stream* reset() { return m_ready && inflateReset(&m_stream) == Z_OK ? &m_stream : nullptr; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace

QByteArray compress(const QByteArray& record)
{
    thread_local Deflater deflater;
    return deflater.run(record);
}

QByteArray build(std::uint32_t id, const QByteArray& body)
{
    Foundation::OutStream out;
    out.writeUInt32(std::uint32_t(body.size()));
    out.writeUInt32(id);
    // The checksum covers the body only, never the header, just as checksumMatches checks it.
    out.writeUInt32(CrcUpdate(Seed, body));
    out.writeBytes(body);
    return out.data();
}

Result<Header> readHeader(const QByteArray& datagram)
{
    if (datagram.size() < HeaderSize)
        return Result<Header>::failure(
            QStringLiteral("Datagram of %1 bytes is shorter than its header").arg(datagram.size()));
    // Read in place: the server reads a header for every datagram.
    const auto field = [&datagram](qsizetype at) {
        // Assembled byte by byte with the least significant byte first, so the result does not
        // depend on the host's byte order.
        const auto* p = reinterpret_cast<const uchar*>(datagram.constData() + at);
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    };
    Header header;
    header.PayloadSize = field(0);
    header.DatagramId = field(4);
    header.Checksum = field(8);
    // Widened to 64 bits so no size wraps; for example, a 100-byte datagram must declare a payload
    // of 88.
    if (qint64(header.PayloadSize) != qint64(datagram.size() - HeaderSize))
        return Result<Header>::failure(
            QStringLiteral("Payload size %1 differs from the %2 bytes after the header")
                .arg(header.PayloadSize)
                .arg(datagram.size() - HeaderSize));
    return header;
}

bool checksumMatches(const Header& header, const QByteArray& datagram)
{
    return CrcUpdate(Seed, QByteArrayView(datagram).sliced(HeaderSize)) == header.Checksum;
}

QByteArray body(const QByteArray& datagram)
{
    // Requires at least HeaderSize bytes, which readHeader has already checked.
    return datagram.sliced(HeaderSize);
}

Result<QByteArray> inflate(QByteArrayView body)
{
    thread_local Inflater inflater;
    z_stream* stream = inflater.reset();
    if (!stream)
        return Result<QByteArray>::failure(QStringLiteral("The decompressor cannot start"));
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream->avail_in = uInt(body.size());

    QByteArray out;
    // Output is collected through a 16 KiB buffer, and the loop runs while inflate reports
    // progress short of the stream's end.
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream->next_out = reinterpret_cast<Bytef*>(chunk);
        stream->avail_out = sizeof chunk;
        status = ::inflate(stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream->avail_out);
        // Checked before appending, so the output never holds more than MaxRecordSize bytes.
        if (out.size() + produced > MaxRecordSize)
            return Result<QByteArray>::failure(
                QStringLiteral("The body inflates past %1 bytes").arg(MaxRecordSize));
        out.append(chunk, produced);
    }
    if (status == Z_STREAM_END)
        return out;
    // With a fresh 16 KiB output buffer, no progress means the input ran out before the stream
    // ended.
    if (status == Z_BUF_ERROR)
        return Result<QByteArray>::failure(QStringLiteral("The body ends inside its zlib stream"));
    // Any other status, such as corrupt data or a request for a preset dictionary, is reported as
    // invalid.
    return Result<QByteArray>::failure(QStringLiteral("The body is not valid zlib data"));
}

} // namespace Statistics::Datagram

namespace Statistics {

QByteArray makeDatagram(const TStatMessage& message, std::uint32_t id)
{
    // The message's record is serialised, compressed, then framed with ID and the body's checksum.
    Foundation::OutStream record;
    message.SaveToStream(record);
    return Datagram::build(id, Datagram::compress(record.data()));
}

} // namespace Statistics
