#include "Extended.h"

#include <bit>
#include <cmath>
#include <limits>

namespace Statistics {
namespace {

constexpr int DoubleBias = 1023;
constexpr int ExtendedBias = 16383;
constexpr std::uint16_t ExtendedMaxExponent = 0x7FFF;
constexpr std::uint64_t IntegerBit = std::uint64_t(1) << 63;

Extended pack(bool negative, std::uint16_t exponent, std::uint64_t significand)
{
    Extended out{};
    for (int i = 0; i < 8; ++i)
        out[i] = std::uint8_t(significand >> (8 * i));
    const std::uint16_t top = std::uint16_t(exponent | (negative ? 0x8000 : 0));
    out[8] = std::uint8_t(top & 0xFF);
    out[9] = std::uint8_t(top >> 8);
    return out;
}

} // namespace

Extended toExtended(double value)
{
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = bits >> 63;
    const int exponent = int((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);

    if (exponent == 0 && fraction == 0)
        return pack(negative, 0, 0);
    if (exponent == 0x7FF) {
        // Infinity keeps only the integer bit; a NaN stays quiet with its payload.
        const std::uint64_t payload = fraction == 0 ? 0 : (fraction << 11) | (IntegerBit >> 1);
        return pack(negative, ExtendedMaxExponent, IntegerBit | payload);
    }
    if (exponent == 0) {
        // A subnormal double is a normal extended value: shift its leading one
        // up to the integer bit and lower the exponent to match.
        const int shift = std::countl_zero(fraction);
        const int unbiased = 63 - shift - 1074;
        return pack(negative, std::uint16_t(unbiased + ExtendedBias), fraction << shift);
    }
    return pack(negative, std::uint16_t(exponent - DoubleBias + ExtendedBias),
                IntegerBit | (fraction << 11));
}

double fromExtended(const Extended& bytes)
{
    std::uint64_t significand = 0;
    for (int i = 0; i < 8; ++i)
        significand |= std::uint64_t(bytes[i]) << (8 * i);
    const std::uint16_t top = std::uint16_t(bytes[8] | (bytes[9] << 8));
    const bool negative = top & 0x8000;
    const int exponent = top & 0x7FFF;

    double magnitude;
    if (exponent == ExtendedMaxExponent) {
        magnitude = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                            : std::numeric_limits<double>::quiet_NaN();
    } else {
        // The significand holds at most 53 significant bits whenever the value
        // came from a double, so the conversion and the scaling are exact.
        const int scale = (exponent == 0 ? 1 : exponent) - ExtendedBias - 63;
        magnitude = std::ldexp(double(significand), scale);
    }
    return negative ? -magnitude : magnitude;
}

} // namespace Statistics
