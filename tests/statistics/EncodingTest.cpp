/*
 * Checks the two encodings the statistics messages rest on: the CRC-32 update with an explicit
 * start value, and the conversion of doubles to and from ten-byte extended values. The CRC cases
 * fix reference results for two start values and show that empty input or a zero count gives back
 * the start. The extended cases fix exact bytes for a few values. They then require bit-exact
 * round trips, a kept sign on negative zero, a kept NaN, and saturation for extended values
 * outside the double range.
 */
#include "TestUtil.h"

#include <statistics/Crc.h>
#include <statistics/Extended.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace Statistics;
using TestUtil::bytes;

namespace {

struct CrcCase
{
    std::uint32_t start;
    const char* text;
    std::uint32_t expected;
};

class CrcVectors : public ::testing::TestWithParam<CrcCase>
{
};

TEST_P(CrcVectors, MatchesTheReferenceValue)
{
    const CrcCase& c = GetParam();
    EXPECT_EQ(CrcUpdate(c.start, QByteArrayView(c.text)), c.expected);
}

// The two empty-text cases show that no input leaves the start value unchanged.
INSTANTIATE_TEST_SUITE_P(Crc, CrcVectors,
                         ::testing::Values(CrcCase{0xFFFFFFFFu, "123456789", 0x340BC6D9u},
                                           CrcCase{0, "123456789", 0x2DFD2D88u},
                                           CrcCase{0x12345678u, "", 0x12345678u},
                                           CrcCase{0, "", 0}));

TEST(Crc, CountZeroReturnsTheValueEvenWithBytesPresent)
{
    // The explicit count wins over the bytes actually present.
    EXPECT_EQ(CrcUpdate(0xDEADBEEFu, "abc", 0), 0xDEADBEEFu);
}

TEST(Crc, RunsOnFromAPreviousValue)
{
    const std::uint32_t whole = CrcUpdate(0x4B563221u, QByteArrayView("123456789"));
    // Feeding 1234 and then 56789 from the intermediate value must equal one pass over all nine
    // bytes, so a checksum can be built in pieces.
    EXPECT_EQ(CrcUpdate(CrcUpdate(0x4B563221u, QByteArrayView("1234")), QByteArrayView("56789")),
              whole);
}

struct ExtendedCase
{
    double value;
    QByteArray bytes;
};

class ExtendedVectors : public ::testing::TestWithParam<ExtendedCase>
{
};

QByteArray raw(const Extended& e)
{
    // Copies the raw bytes of an Extended into a byte array so they can be compared with the
    // expected table.
    return QByteArray(reinterpret_cast<const char*>(e.data()), qsizetype(e.size()));
}

TEST_P(ExtendedVectors, EncodesAndDecodes)
{
    const ExtendedCase& c = GetParam();
    EXPECT_EQ(raw(toExtended(c.value)), c.bytes);
    Extended e{};
    // Starts decoding from a zeroed Extended filled only from the table, so decoding is tested
    // apart from encoding.
    std::copy(c.bytes.cbegin(), c.bytes.cend(), e.begin());
    EXPECT_EQ(fromExtended(e), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Extended, ExtendedVectors,
    ::testing::Values(ExtendedCase{0.0, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
                      ExtendedCase{1.0, bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
                      ExtendedCase{-2.0, bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
                      ExtendedCase{0.5, bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F})},
                      ExtendedCase{3.0, bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40})},
                      // The smallest subnormal double, 2^-1074, is a normal extended value.
                      ExtendedCase{std::ldexp(1.0, -1074),
                                   bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B})},
                      ExtendedCase{std::numeric_limits<double>::infinity(),
                                   bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})}));

TEST(Extended, RoundTripsAwkwardDoubles)
{
    const double values[] = {0.1,
                             -0.1,
                             1.0 / 3.0,
                             2.5,
                             12.75,
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             std::nextafter(std::numeric_limits<double>::min(), 0.0),
                             std::nextafter(1.0, 2.0),
                             std::ldexp(0x1.23456789abcdep0, -1050),
                             -std::numeric_limits<double>::infinity(),
                             1e300,
                             -1e-300};
    for (double v : values) {
        const double back = fromExtended(toExtended(v));
        // Compared as bit patterns, so a lost sign or a change in the last bit would show.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(v)) << v;
    }
}

TEST(Extended, KeepsTheSignOfNegativeZeroAndTheNaN)
{
    EXPECT_EQ(raw(toExtended(-0.0)), bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}));
    // A negative zero must come back negative; a NaN only has to stay a NaN, with no payload
    // check.
    EXPECT_TRUE(std::signbit(fromExtended(toExtended(-0.0))));
    EXPECT_TRUE(std::isnan(fromExtended(toExtended(std::numeric_limits<double>::quiet_NaN()))));
}

TEST(Extended, ValuesBeyondTheDoubleRangeSaturate)
{
    // 2^16383 and 2^-16382 from a peer that computed in extended precision.
    EXPECT_EQ(fromExtended({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F}),
              std::numeric_limits<double>::infinity());
    // Too small for any double, even a subnormal one, so it becomes zero.
    EXPECT_EQ(fromExtended({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}), 0.0);
}

} // namespace
