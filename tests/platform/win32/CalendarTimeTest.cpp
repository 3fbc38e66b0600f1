// The calendar clock: a set clock behind _time64, its failure, and the local time of a fixed zone
// (TZ put back afterwards).
#include "platform/win32/CalendarTime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace
{
// The clock lambda in SetUp reads this global, so a test changes the time by assigning it. It
// keeps its value between tests, so each test assigns it first.
__time64_t g_calendarTestNow = 0;

class CalendarTimeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The zone is copied into a string because a later setenv may invalidate the pointer from
        // getenv. An empty m_zone means TZ was not set at all, and TearDown then removes it.
        if (const char* zone = std::getenv("TZ"))
        {
            m_zone = zone;
        }
        SetCalendarClock([] { return g_calendarTestNow; });
    }
    void TearDown() override
    {
        SetCalendarClock(nullptr);
        if (m_zone)
        {
            setenv("TZ", m_zone->c_str(), 1);
        }
        else
        {
            unsetenv("TZ");
        }
        // The C library takes up the restored zone here.
        tzset();
    }
    static void Zone(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

    std::optional<std::string> m_zone;
};

TEST_F(CalendarTimeTest, TheSetClockAndItsLocalTimeInAFixedZone)
{
    g_calendarTestNow = 1700000000; // 2023-11-14 22:13:20 UTC
    __time64_t stored = 0;
    EXPECT_EQ(_time64(&stored), 1700000000);
    EXPECT_EQ(stored, 1700000000);
    EXPECT_EQ(_time64(nullptr), 1700000000);

    struct Case
    {
        const char* zone;
        int hour;
        int day;
    };
    // POSIX zone offsets count westward, so CET-1 is one hour ahead of UTC and EST5 five behind.
    // JST-9 gives 22 + 9 = 31, which is 7 o'clock on the 15th.
    for (const Case c : {Case{"UTC0", 22, 14}, Case{"CET-1", 23, 14}, Case{"EST5", 17, 14}, Case{"JST-9", 7, 15}})
    {
        Zone(c.zone);
        std::tm local{};
        ASSERT_EQ(_localtime64_s(&local, &stored), 0) << c.zone;
        EXPECT_EQ(local.tm_hour, c.hour) << c.zone;
        EXPECT_EQ(local.tm_min, 13) << c.zone;
        EXPECT_EQ(local.tm_sec, 20) << c.zone;
        EXPECT_EQ(local.tm_mday, c.day) << c.zone;
    }
}

TEST_F(CalendarTimeTest, FailuresAreReportedNotGuessed)
{
    g_calendarTestNow = -1;
    __time64_t stored = 5;
    EXPECT_EQ(_time64(&stored), -1) << "a clock that fails";
    EXPECT_EQ(stored, -1);

    std::tm local{};
    // A non-zero hour beforehand makes the zero below prove that the failed call clears the
    // structure.
    local.tm_hour = 7;
    EXPECT_EQ(_localtime64_s(&local, &stored), EINVAL) << "a negative time";
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(_localtime64_s(&local, nullptr), EINVAL);
    EXPECT_EQ(_localtime64_s(nullptr, &stored), EINVAL);

    SetCalendarClock(nullptr);
    EXPECT_GT(_time64(nullptr), 1600000000) << "the real clock";
}
} // namespace
