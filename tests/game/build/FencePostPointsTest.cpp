// Where the posts of a straight fence piece stand, on hand-made ground: a height profile along the
// piece (straight lines between knots) and a grid of 100. Every expected post was worked out by
// hand from the samples every 100 units.
#include "game/build/FencePostPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kPostGrid = 100.0f;

// Heights along the piece's axis (x + y, one of them 0), straight between the knots and flat
// beyond the last.
using HeightProfile = std::vector<std::pair<float, float>>;

float ProfileHeight(const HeightProfile& profile, float t)
{
    if (profile.empty() || t <= profile.front().first)
    {
        return profile.empty() ? 0.0f : profile.front().second;
    }
    for (std::size_t i = 1; i < profile.size(); ++i)
    {
        const auto& [t1, z1] = profile[i];
        if (t <= t1)
        {
            const auto& [t0, z0] = profile[i - 1];
            return z0 + (z1 - z0) * (t - t0) / (t1 - t0);
        }
    }
    return profile.back().second;
}

FencePostGround ProfileGround(const HeightProfile& profile)
{
    FencePostGround ground;
    ground.snap = [profile](const NiPoint3& p)
    {
        const float x = std::floor(p.x / kPostGrid + 0.5f) * kPostGrid;
        const float y = std::floor(p.y / kPostGrid + 0.5f) * kPostGrid;
        return NiPoint3(x, y, ProfileHeight(profile, x + y));
    };
    ground.height = [profile](float x, float y, float& h)
    {
        h = ProfileHeight(profile, x + y);
        return true;
    };
    return ground;
}

struct PostCase
{
    const char* name;
    float end;
    bool alongY;
    NiPoint3 dimension;
    float maxDistance; // 0: none
    HeightProfile profile;
    // The posts' places along the axis.
    std::vector<float> posts;
};
} // namespace

TEST(FencePostPoints, PostsStandOnTheGridWhereTheGroundAndTheLengthsAskForThem)
{
    const NiPoint3 narrow(30.0f, 30.0f, 50.0f);
    const NiPoint3 wide(100.0f, 10.0f, 50.0f);
    const PostCase cases[] = {
        {"flat and straight: start and end only", 800.0f, false, narrow, 0.0f, {}, {0, 800}},
        {"flat along y", 800.0f, true, narrow, 0.0f, {}, {0, 800}},
        {"a post every MAXDISTANCE", 800.0f, false, narrow, 300.0f, {}, {0, 300, 600, 800}},
        // The end is 100 from the last post: that post moves back by the 100 missing from a
        // part of 200.
        {"a short last part moves the last post back", 700.0f, false, wide, 300.0f, {}, {0, 300, 500, 700}},
        // The post before it would come closer than 200 to its own neighbour: the end replaces it.
        {"a short last part replaced by the end", 500.0f, false, wide, 200.0f, {}, {0, 200, 500}},
        // Along y the part's width is the build object's DIMENSION y.
        {"along y a narrow DIMENSION y keeps a short last part",
         500.0f,
         true,
         NiPoint3(100.0f, 10.0f, 50.0f),
         200.0f,
         {},
         {0, 200, 400, 500}},
        {"along y a wide DIMENSION y replaces it",
         500.0f,
         true,
         NiPoint3(10.0f, 100.0f, 50.0f),
         200.0f,
         {},
         {0, 200, 500}},
        // Ground level to 400, then rising by 1 per unit: a post at the knee, one a part's length
        // on (the end is more than two parts away and higher), then the end.
        {"a slope change sets a post", 800.0f, false, narrow, 0.0f, {{400, 0}, {800, 400}}, {0, 400, 500, 800}},
        {"a bend of 0.6 sets a post", 200.0f, false, narrow, 0.0f, {{100, 0}, {200, 0.6f}}, {0, 100, 200}},
        {"a bend of 0.4 does not", 200.0f, false, narrow, 0.0f, {{100, 0}, {200, 0.4f}}, {0, 200}},
        // Posts at 300 and 400 (the knees of a step up by 100) are closer than the part of 200.
        // The ground at 350 decides: below the line between them (a hollow) the higher goes, above
        // it (a crest) the lower.
        {"a hollow drops the higher post",
         800.0f,
         false,
         wide,
         0.0f,
         {{300, 0}, {350, 20}, {400, 100}},
         {0, 300, 500, 800}},
        {"a crest drops the lower post", 800.0f, false, wide, 0.0f, {{300, 0}, {350, 80}, {400, 100}}, {0, 400, 800}},
        {"an even line drops the later post", 800.0f, false, wide, 0.0f, {{300, 0}, {400, 100}}, {0, 300, 500, 800}},
        // Knees at 300, 400, 500 and 600 with parts of 300: of the three within 300 of the post at
        // 300 only the last stays; 500 and 600 then merge on an even line.
        {"several close posts keep the last of them",
         800.0f,
         false,
         NiPoint3(150.0f, 10.0f, 50.0f),
         0.0f,
         {{300, 0}, {400, 100}, {500, 0}, {600, 100}},
         {0, 300, 500, 800}},
        // A post at 100 (the ground levels out there) is too close to the start: it moves on by the
        // 100 missing.
        {"a short first part moves the second post on", 800.0f, false, wide, 0.0f, {{0, 10}, {100, 0}}, {0, 200, 800}},
        // The next post could not give way: the second post goes.
        {"a short first part drops the second post",
         800.0f,
         false,
         wide,
         0.0f,
         {{0, 0}, {100, 0}, {800, 700}},
         {0, 300, 800}},
        // Parts of 240 on a grid of 100: the second post moves to 200, then a move of 40 rounds
        // back onto it; it goes instead of being moved for ever.
        {"a move the grid takes back drops the post",
         800.0f,
         false,
         NiPoint3(120.0f, 10.0f, 50.0f),
         0.0f,
         {{0, 10}, {100, 0}},
         {0, 800}},
        // Shorter than the shortest part: the start alone, no part.
        {"shorter than a part", 100.0f, false, wide, 0.0f, {}, {0}},
        // Parts of 300 on a piece of 200: the bend at 100 would set a post, but a part of 100
        // between two posts is no part either.
        {"shorter than a part with a bend on it",
         200.0f,
         false,
         NiPoint3(150.0f, 10.0f, 50.0f),
         0.0f,
         {{100, 0}, {200, 0.6f}},
         {0}},
    };
    for (const PostCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        FencePostRequest request;
        request.start = NiPoint3(0.0f, 0.0f, 0.0f);
        request.end = c.alongY ? NiPoint3(0.0f, c.end, 0.0f) : NiPoint3(c.end, 0.0f, 0.0f);
        request.step = kPostGrid;
        request.dimension = c.dimension;
        request.maxDistance = c.maxDistance > 0.0f ? &c.maxDistance : nullptr;
        std::vector<NiPoint3> out;
        ASSERT_TRUE(ComputeFencePostPoints(request, ProfileGround(c.profile), out));
        std::vector<float> along;
        for (const NiPoint3& p : out)
        {
            EXPECT_EQ(c.alongY ? p.x : p.y, 0.0f);
            EXPECT_FLOAT_EQ(p.z, ProfileHeight(c.profile, p.x + p.y));
            along.push_back(c.alongY ? p.y : p.x);
        }
        EXPECT_EQ(along, c.posts);
    }
}

TEST(FencePostPoints, DiagonalAndEmptyPiecesGiveNoPosts)
{
    const std::pair<const char*, NiPoint3> ends[] = {
        {"diagonal", NiPoint3(300.0f, 300.0f, 0.0f)},
        {"slightly off the axis", NiPoint3(800.0f, 100.0f, 0.0f)},
        {"on the start", NiPoint3(40.0f, -30.0f, 0.0f)},
    };
    for (const auto& [name, end] : ends)
    {
        SCOPED_TRACE(name);
        FencePostRequest request;
        request.end = end;
        request.step = kPostGrid;
        request.dimension = NiPoint3(30.0f, 30.0f, 50.0f);
        std::vector<NiPoint3> out{NiPoint3(1.0f, 2.0f, 3.0f)};
        EXPECT_FALSE(ComputeFencePostPoints(request, ProfileGround({}), out));
        EXPECT_EQ(out.size(), 1u);
    }
    // A piece backwards runs along −x just as well.
    FencePostRequest request;
    request.start = NiPoint3(800.0f, 0.0f, 0.0f);
    request.end = NiPoint3(0.0f, 0.0f, 0.0f);
    request.step = kPostGrid;
    request.dimension = NiPoint3(30.0f, 30.0f, 50.0f);
    const float every = 300.0f;
    request.maxDistance = &every;
    std::vector<NiPoint3> out;
    ASSERT_TRUE(ComputeFencePostPoints(request, ProfileGround({}), out));
    std::vector<float> along;
    for (const NiPoint3& p : out)
    {
        along.push_back(p.x);
    }
    EXPECT_EQ(along, (std::vector<float>{800, 500, 200, 0}));
}
