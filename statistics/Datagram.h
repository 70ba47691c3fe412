#pragma once

#include <foundation/Result.h>

#include <QByteArray>

#include <cstdint>

// The bytes of one statistics datagram: a 12-byte header (PayloadSize,
// DatagramId, Checksum; little-endian) and the body, one zlib stream that
// holds exactly one message record.
namespace Statistics::Datagram {

// Starting value of the checksum, the same in every station, server and tool.
constexpr std::uint32_t Seed = 0x4B563221;
constexpr qsizetype HeaderSize = 12;
// The most a UDP datagram over IPv4 can carry; a longer one is never sent.
constexpr qsizetype MaxSize = 65507;
// A body that inflates past this is dropped before more is allocated.
constexpr qsizetype MaxRecordSize = 1 << 20;

struct Header
{
    std::uint32_t PayloadSize = 0;
    std::uint32_t DatagramId = 0;
    std::uint32_t Checksum = 0;
};

// A uniformly drawn 0..2147483646 XOR the millisecond tick count.
std::uint32_t NewDatagramId();

// The record compressed into one zlib stream at level 9.
QByteArray compress(const QByteArray& record);
// The header (with the checksum of BODY) followed by BODY.
QByteArray build(std::uint32_t id, const QByteArray& body);

// The header of a whole datagram; fails when the datagram is shorter than
// the header or PayloadSize differs from the bytes that follow it.
Foundation::Result<Header> readHeader(const QByteArray& datagram);
// True when the header's checksum matches the body.
bool checksumMatches(const Header& header, const QByteArray& datagram);
// The body of a datagram whose header was read.
QByteArray body(const QByteArray& datagram);
// The inflated record; fails on damaged zlib data, a stream that ends early,
// or one that inflates past MaxRecordSize.
Foundation::Result<QByteArray> inflate(QByteArrayView body);

} // namespace Statistics::Datagram

namespace Statistics {

class TStatMessage;

// The datagram of a message: its record compressed, framed by the header.
QByteArray makeDatagram(const TStatMessage& message, std::uint32_t id);

} // namespace Statistics
