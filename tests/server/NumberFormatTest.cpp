// The session table's number format: two significant digits at most, the
// locale's decimal separator, exponent form from 100 on.
#include "TestUtil.h"

#include <server/model/NumberFormat.h>

#include <limits>

#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    double value;
    const char* separator;
    const char* expected;
};

class NumberFormat : public ::testing::TestWithParam<NumberCase>
{
};

TEST_P(NumberFormat, ShortestFormWithTwoDigits)
{
    Foundation::Locale locale;
    locale.decimalSeparator = QString::fromUtf8(GetParam().separator);
    EXPECT_EQ(Server::formatNumber(GetParam().value, locale),
              QString::fromUtf8(GetParam().expected));
}

constexpr double Inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Values, NumberFormat,
    ::testing::Values(NumberCase{4.75, ".", "4.8"}, NumberCase{12.5, ".", "13"},
                      NumberCase{0.5, ".", "0.5"}, NumberCase{0, ".", "0"}, NumberCase{3, ".", "3"},
                      NumberCase{2.5 / 3, ".", "0.83"}, NumberCase{2.5 * 5 / 3, ",", "4,2"},
                      NumberCase{4.75, ",", "4,8"}, NumberCase{99.4, ".", "99"},
                      NumberCase{-4.75, ".", "-4.8"},
                      // 100 and above need a third digit before the separator.
                      NumberCase{100, ".", "1E2"}, NumberCase{99.5, ".", "1E2"},
                      NumberCase{123, ",", "1,2E2"}, NumberCase{2.5e15, ".", "2.5E15"},
                      // Tiny values as well, below 0.0001.
                      NumberCase{0.0001, ".", "0.0001"}, NumberCase{0.00005, ".", "5E-5"},
                      // What a forged report may carry.
                      NumberCase{std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
                      NumberCase{Inf, ".", "INF"}, NumberCase{-Inf, ".", "-INF"}));

} // namespace
