/*
 * Checks the callback objects that wrap a member function with its object, or a plain function.
 * They are compared, called through Invoke and Execute, and freed from inside their own call. Some
 * callbacks come from NewCallback and must go back through FreeCallback; the others live on the
 * stack and are not freed.
 */
#include "base/utils/Callback.h"

#include <gtest/gtest.h>

namespace
{
class Target
{
public:
    void Ping() { ++pings; }
    void Pong() { ++pongs; }
    bool Check(int value) { return value == expected; }
    bool Other(int) { return false; }
    // Frees the very callback that called it, as the shutdown registry's destroyers do.
    void FreeOwner()
    {
        // The callback is gone after this line, but the code runs on the Target, which is a
        // separate object, so its fields may still be used.
        FreeCallback(owner);
        owner = nullptr;
        ++pings;
    }

    int pings = 0;
    int pongs = 0;
    int expected = 7;
    Callback<void>* owner = nullptr;
};

bool IsEven(int value)
{
    return value % 2 == 0;
}

bool IsOdd(int value)
{
    return value % 2 != 0;
}
} // namespace

TEST(Callback, ThroughTheBaseNothingIsEqualNotEvenItself)
{
    Target target;
    // The typed pointer is kept on purpose: the same object compares equal through it and unequal
    // through the base, so code that needs to compare must hold the concrete type.
    auto* callback = NewCallback<MethodCallback<Target, void>>(&target, &Target::Ping);
    const Callback<void>& base = *callback;
    EXPECT_FALSE(base.IsEqual(base));
    EXPECT_TRUE(callback->IsEqual(*callback));
    FreeCallback(callback);
}

TEST(Callback, TypedEqualityComparesObjectAndMember)
{
    Target a;
    Target b;
    MethodCallback<Target, void> ping(&a, &Target::Ping);
    MethodCallback<Target, void> pingAgain(&a, &Target::Ping);
    MethodCallback<Target, void> pong(&a, &Target::Pong);
    MethodCallback<Target, void> pingOther(&b, &Target::Ping);
    EXPECT_TRUE(ping.IsEqual(pingAgain));
    EXPECT_FALSE(ping.IsEqual(pong));
    EXPECT_FALSE(ping.IsEqual(pingOther));

    MethodCallback1Param<Target, bool, int> check(&a, &Target::Check);
    MethodCallback1Param<Target, bool, int> other(&a, &Target::Other);
    EXPECT_FALSE(check.IsEqual(other));

    FunctionCallback1Param<bool, int> even(&IsEven);
    FunctionCallback1Param<bool, int> evenAgain(&IsEven);
    FunctionCallback1Param<bool, int> odd(&IsOdd);
    EXPECT_TRUE(even.IsEqual(evenAgain));
    EXPECT_FALSE(even.IsEqual(odd));
}

TEST(Callback, InvokeAndExecutePassArgumentsAndResults)
{
    Target target;
    Callback1Param<bool, int>* check = NewCallback<MethodCallback1Param<Target, bool, int>>(&target, &Target::Check);
    EXPECT_TRUE(check->Invoke(7));
    EXPECT_FALSE(check->Execute(8));
    FreeCallback(check);

    // A lambda without captures converts to a plain function pointer, which this type takes.
    FunctionCallback2Param<int, int, int> add([](int x, int y) { return x + y; });
    EXPECT_EQ(add.Invoke(2, 3), 5);
    EXPECT_EQ(add.Execute(4, 5), 9);
}

TEST(Callback, MemberThatFreesItsOwnCallbackReturnsNormally)
{
    Target target;
    target.owner = NewCallback<MethodCallback<Target, void>>(&target, &Target::FreeOwner);
    // Execute returns through a callback that no longer exists, so it must not touch its own
    // fields after the member call.
    target.owner->Execute();
    EXPECT_EQ(target.pings, 1);
    EXPECT_EQ(target.owner, nullptr);
}
