#pragma once

#include <array>
#include <cstdint>

namespace Statistics {

// The 80-bit extended real of the records: bytes 0 to 7 the 64-bit
// significand with its explicit integer bit, bytes 8 and 9 the sign (top bit)
// and the exponent biased by 16383, all little-endian. Built with integer
// arithmetic, so it does not depend on the compiler's long double.
using Extended = std::array<std::uint8_t, 10>;

// Exact for every double (subnormals, infinities and NaNs included); zero is
// ten zero bytes.
Extended toExtended(double value);
// The nearest double; values beyond the double range become infinities or
// zeros.
double fromExtended(const Extended& bytes);

} // namespace Statistics
