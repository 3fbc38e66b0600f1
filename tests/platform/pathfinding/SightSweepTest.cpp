// The sectors a box fills seen from a point decide which directions a sight walk may skip: they
// must hold the direction to every corner of the box and reach no further, from any side of it,
// from its diagonals and from the lines of its sides.
#include "platform/pathfinding/SightSweep.h"

#include <gtest/gtest.h>

#include <string>

using pathfinding::Box;
using pathfinding::SightSweep;
using pathfinding::Vec;

namespace
{
// The sectors from first to last (last may run past a full turn), unwrapped to start at first.
bool InRange(int sector, int first, int last)
{
    const int n = SightSweep::kSectors;
    const int offset = ((sector - first) % n + n) % n;
    return offset <= last - first;
}
} // namespace

TEST(SightSweep, BoxSectorsHoldEveryCornerAndNoMore)
{
    const Box box{1000, 2000, 1400, 2300};
    struct Place
    {
        const char* name;
        Vec from;
    };
    const Place places[] = {
        {"left below", {200, 1100}},
        {"below", {1100, 900}},
        {"right below", {2600, 1500}},
        {"right", {2100, 2250}},
        {"right above", {1900, 2900}},
        {"above", {1350, 3400}},
        {"left above", {300, 3100}},
        {"left", {400, 2010}},
        {"under the left side", {1000, 100}},
        {"over the right side", {1400, 4000}},
        {"on the bottom's line", {-3000, 2000}},
        {"on the top's line", {5000, 2300}},
        {"near a corner", {999, 1999}},
    };
    for (const Place& place : places)
    {
        int first = 0;
        int last = 0;
        ASSERT_TRUE(SightSweep::SectorsOf(place.from, box, first, last)) << place.name;
        ASSERT_LE(first, last) << place.name;
        ASSERT_LT(last - first, SightSweep::kSectors / 2 + 1) << place.name;
        const Vec corners[] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.minX, box.maxY}, {box.maxX, box.maxY}};
        bool firstMet = false;
        bool lastMet = false;
        for (const Vec& c : corners)
        {
            int cFirst = 0;
            int cLast = 0;
            SightSweep::SectorsOf(c - place.from, cFirst, cLast);
            for (int s = cFirst; s <= cLast; ++s)
            {
                EXPECT_TRUE(InRange(s % SightSweep::kSectors, first, last))
                    << place.name << ": corner " << c.x << "," << c.y << " in sector " << s;
            }
            firstMet = firstMet || (cFirst - first) % SightSweep::kSectors == 0;
            lastMet = lastMet || (cLast - last) % SightSweep::kSectors == 0;
        }
        // The range ends where the outermost corners lie.
        EXPECT_TRUE(firstMet) << place.name;
        EXPECT_TRUE(lastMet) << place.name;
    }
    // A point inside the box or on its edge has no range.
    int first = 0;
    int last = 0;
    EXPECT_FALSE(SightSweep::SectorsOf({1200, 2100}, box, first, last));
    EXPECT_FALSE(SightSweep::SectorsOf({1400, 2100}, box, first, last));
}
