#include "Datagram.h"

#include "Crc.h"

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

QByteArray compress(const QByteArray& record)
{
    uLongf size = compressBound(uLong(record.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    // compress2 makes a zlib stream with the default window and memory level.
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(record.constData()), uLong(record.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw Foundation::Error(QStringLiteral("The record cannot be compressed"));
    out.resize(qsizetype(size));
    return out;
}

QByteArray build(std::uint32_t id, const QByteArray& body)
{
    Foundation::OutStream out;
    out.writeUInt32(std::uint32_t(body.size()));
    out.writeUInt32(id);
    out.writeUInt32(CrcUpdate(Seed, body));
    out.writeBytes(body);
    return out.data();
}

Result<Header> readHeader(const QByteArray& datagram)
{
    if (datagram.size() < HeaderSize)
        return Result<Header>::failure(
            QStringLiteral("Datagram of %1 bytes is shorter than its header").arg(datagram.size()));
    Foundation::InStream in(datagram.left(HeaderSize));
    Header header;
    header.PayloadSize = in.readUInt32();
    header.DatagramId = in.readUInt32();
    header.Checksum = in.readUInt32();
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
    return datagram.sliced(HeaderSize);
}

Result<QByteArray> inflate(const QByteArray& body)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Result<QByteArray>::failure(QStringLiteral("The decompressor cannot start"));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = uInt(body.size());

    QByteArray out;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = ::inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof chunk - stream.avail_out);
        if (out.size() + produced > MaxRecordSize) {
            inflateEnd(&stream);
            return Result<QByteArray>::failure(
                QStringLiteral("The body inflates past %1 bytes").arg(MaxRecordSize));
        }
        out.append(chunk, produced);
    }
    inflateEnd(&stream);
    if (status == Z_STREAM_END)
        return out;
    if (status == Z_BUF_ERROR)
        return Result<QByteArray>::failure(QStringLiteral("The body ends inside its zlib stream"));
    return Result<QByteArray>::failure(QStringLiteral("The body is not valid zlib data"));
}

} // namespace Statistics::Datagram
