#include "Crc.h"

#include <zlib.h>

namespace Statistics {

// zlib's crc32 inverts the value on the way in and on the way out around the
// same table loop; inverting both ends again leaves the bare loop.
std::uint32_t CrcUpdate(std::uint32_t value, const void* bytes, std::size_t count)
{
    if (count == 0)
        return value;
    return ~std::uint32_t(crc32_z(~value & 0xFFFFFFFFu, static_cast<const Bytef*>(bytes), count));
}

} // namespace Statistics
