/*
 * Checks that value on a failed Result throws Error carrying the failure's message through const,
 * non-const and moved access, and that a success returns its stored value.
 */
#include "TestUtil.h"

#include <foundation/Error.h>
#include <foundation/Result.h>

#include <functional>

#include <gtest/gtest.h>

using namespace Foundation;

TEST(Result, ValueOfAFailureRaisesItsMessage)
{
    Result<QByteArray> failed = Result<QByteArray>::failure(QStringLiteral("The body is cut"));
    const Result<QByteArray>& constFailed = failed;
    // The moved access comes last, so no later call touches the moved-from object.
    for (const auto& access : std::initializer_list<std::function<void()>>{
             [&] { (void)constFailed.value(); }, [&] { (void)failed.value(); },
             [&] { (void)std::move(failed).value(); }}) {
        try {
            access();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("The body is cut"));
        }
    }
    const Result<QByteArray> ok(QByteArray("data"));
    EXPECT_EQ(ok.value(), QByteArray("data"));
}
