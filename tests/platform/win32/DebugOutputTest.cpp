#include "platform/win32/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Every message is a line of its own on the error stream, whether or not the caller ended it.
TEST(DebugOutput, EachMessageIsALineOfItsOwn)
{
    // Read once by the first message: this test program writes none before.
    setenv("MENAGERIE_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugStringW(L"Received stats and achievements from Steam");
    OutputDebugStringW(L"StoreStats - success");
    OutputDebugStringA("ended\n");
    OutputDebugStringA("");
    OutputDebugStringW(L"\u00E9t\u00E9");
    OutputDebugStringA(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Received stats and achievements from Steam\nStoreStats - success\nended\n\xC3\xA9t\xC3\xA9\n");
}
