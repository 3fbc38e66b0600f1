/*
 * Walks the ground under one straight fence piece in grid steps, picks posts from the samples and
 * then corrects their spacing. The passes build on each other and keep their order: choose the
 * posts, thin out close ones behind the start, settle the end, and last adjust the second post
 * against the start. Posts gather in a local list until all passes are done, so a false return
 * leaves the caller's list as it was.
 */
#include "game/build/FencePostPoints.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
float FencePostDistance2D(const NiPoint3& a, const NiPoint3& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Two neighbouring posts closer than the shortest part: one of them goes. In a hollow between them
// the higher one goes, on a crest the lower one, on an even line the later one.
void MergeCloseFencePosts(std::vector<NiPoint3>& out, std::size_t k, const FencePostGround& ground)
{
    const NiPoint3& p = out[k];
    const NiPoint3& q = out[k + 1];
    const NiPoint3 mid = (p + q) * 0.5f;
    // Starts at the midpoint's own height and returns to it when the ground has none, which makes
    // the pair count as an even line.
    float h = mid.z;
    if (!ground.height(mid.x, mid.y, h))
    {
        h = mid.z;
    }
    const bool qHigher = q.z > p.z;
    std::size_t removed = k + 1;
    // With posts at heights 0 and 4 the midpoint is at 2: ground at 1 means a hollow and the post
    // at 4 goes, ground at 3 means a crest and the post at 0 goes.
    if (mid.z > h)
    {
        removed = qHigher ? k + 1 : k;
    }
    else if (h > mid.z)
    {
        removed = qHigher ? k : k + 1;
    }
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(removed));
}
} // namespace

bool ComputeFencePostPoints(const FencePostRequest& request, const FencePostGround& ground, std::vector<NiPoint3>& out)
{
    const NiPoint3 a = ground.snap(NiPoint3(request.start.x, request.start.y, 0.0f));
    const NiPoint3 b = ground.snap(NiPoint3(request.end.x, request.end.y, 0.0f));
    NiPoint3 u(b.x - a.x, b.y - a.y, 0.0f);
    const float length = std::sqrt(u.x * u.x + u.y * u.y);
    if (length > 0.0f)
    {
        u = u * (1.0f / length);
    }
    else
    {
        // Both ends snapped to one grid point: the zero direction avoids a division by 0, and the
        // step count below then rejects the piece.
        u = NiPoint3(0.0f, 0.0f, 0.0f);
    }
    // Fences run along one axis per piece.
    if (u.x != 0.0f && u.y != 0.0f)
    {
        return false;
    }
    const float step = request.step;
    const float width = std::fabs(u.x) > std::fabs(u.y) ? request.dimension.x : request.dimension.y;
    // A part is twice the half extent long, but never less than one step: step 32 and half width
    // 24 give 48.
    const float minLen = std::max(step, 2.0f * width);

    // A length of 96 at step 32 gives 3 steps and so 4 samples, at 0, 32, 64 and 96.
    const auto steps = static_cast<std::int64_t>(length / step);
    const std::int64_t count = steps + 1;
    if (count < 2)
    {
        return false;
    }
    std::vector<NiPoint3> samples;
    samples.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i)
    {
        samples.push_back(ground.snap(a + u * (step * static_cast<float>(i))));
    }

    std::vector<NiPoint3> posts;
    posts.push_back(samples[0]);
    // Steps from the last post to the sample under test, hence 1 and not 0. With step 32 and a
    // maxDistance of 96 the third sample after a post gets the next one.
    std::int64_t sinceLast = 1;
    for (std::int64_t j = 1; j + 1 < count; ++j)
    {
        const auto at = static_cast<std::size_t>(j);
        const float before = samples[at].z - samples[at - 1].z;
        // Compares the rise into the sample with the rise out of it, so an even slope sets no
        // post: rises of 2 and 2 differ by 0, rises of 0 and 1 exceed the limit.
        const float after = samples[at + 1].z - samples[at].z;
        if (request.maxDistance && static_cast<float>(sinceLast) * step >= *request.maxDistance)
        {
            posts.push_back(samples[at]);
            sinceLast = 1;
        }
        else if (std::fabs(before - after) > kFenceSlopeChangeLimit)
        {
            posts.push_back(samples[at]);
            sinceLast = 1;
        }
        else
        {
            ++sinceLast;
        }
    }

    // Starts at 1 so that the start post is never merged away; its distance to the second post is
    // settled by the last loop.
    for (std::size_t k = 1; k + 1 < posts.size();)
    {
        if (FencePostDistance2D(posts[k], posts[k + 1]) >= minLen)
        {
            ++k;
            continue;
        }
        std::size_t close = 1;
        while (k + close + 1 < posts.size() && FencePostDistance2D(posts[k], posts[k + close + 1]) < minLen)
        {
            ++close;
        }
        if (close == 1)
        {
            // k stays put, so the surviving post is measured against its new neighbour in the next
            // round.
            MergeCloseFencePosts(posts, k, ground);
        }
        else
        {
            // The last of the close posts stays.
            posts.erase(posts.begin() + static_cast<std::ptrdiff_t>(k + 1),
                        posts.begin() + static_cast<std::ptrdiff_t>(k + close));
            ++k;
        }
    }

    if (length >= minLen)
    {
        NiPoint3& last = posts.back();
        const float toEnd = FencePostDistance2D(b, last);
        if (toEnd < minLen)
        {
            const float shortBy = minLen - toEnd;
            // The last post may step back only if the part before it can spare the length. With
            // minLen 48 and 32 left to the end, 16 are missing, so that part must measure at least
            // 64; otherwise the last post itself moves to the end.
            if (posts.size() >= 2 && FencePostDistance2D(last, posts[posts.size() - 2]) - minLen >= shortBy)
            {
                last = ground.snap(last - u * shortBy);
                posts.push_back(b);
            }
            else
            {
                last = b;
            }
        }
        else
        {
            // Twice minLen leaves room for a part on either side of the extra post.
            if (std::fabs(b.z - last.z) > kFenceSlopeChangeLimit && toEnd >= 2.0f * minLen)
            {
                const NiPoint3 extra = ground.snap(last + u * minLen);
                posts.push_back(extra);
            }
            posts.push_back(b);
        }
    }
    else
    {
        // A slope change can have set a post on a piece shorter than one part: the part up to it
        // would be shorter still, so the piece keeps its start alone.
        posts.resize(1);
    }

    // Each round either moves the second post farther from the start or erases it, so the loop
    // ends; the size check keeps the start and the end.
    while (posts.size() > 2 && FencePostDistance2D(posts[0], posts[1]) < minLen)
    {
        const float first = FencePostDistance2D(posts[0], posts[1]);
        const float shortBy = minLen - first;
        bool moved = false;
        if (FencePostDistance2D(posts[1], posts[2]) - minLen >= shortBy)
        {
            const NiPoint3 further = ground.snap(posts[1] + u * shortBy);
            // The grid can pull a short move back onto the post; it would never get farther.
            if (FencePostDistance2D(posts[0], further) > first)
            {
                posts[1] = further;
                moved = true;
            }
        }
        if (!moved)
        {
            posts.erase(posts.begin() + 1);
        }
    }

    out.insert(out.end(), posts.begin(), posts.end());
    return true;
}
