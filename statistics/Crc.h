#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace Statistics {

// The table-driven reflected CRC-32 (polynomial 0xEDB88320) without the
// inversions at either end: the running value starts at VALUE and comes back
// as it is, so CrcUpdate(v, empty) is v. The datagram checksum and the
// session ids are made with it.
std::uint32_t CrcUpdate(std::uint32_t value, const void* bytes, std::size_t count);

inline std::uint32_t CrcUpdate(std::uint32_t value, QByteArrayView bytes)
{
    return CrcUpdate(value, bytes.data(), std::size_t(bytes.size()));
}

} // namespace Statistics
