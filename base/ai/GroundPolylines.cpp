// Polylines laid on the ground along paths, for building previews and placing things along a
// path: samples where the ground turns, or points as far apart as the ground's evenness allows.
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/PathGeometry.h"
#include "base/terrain/TerrainImpl.h"
#include "base/utils/LogFormat.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// A walk longer than this many samples is a caller's mistake (a tiny step over a long path); it
// is refused rather than filling memory.
constexpr std::int64_t kMaxSamples = 1000000;

// SegmentWalk compares the normals of these samples, while DrapePolyline looks only at their
// points.
struct GroundSample
{
    NiPoint3 point;
    NiPoint3 normal;
};

// On false the point has not been written here, so the sample must not be used. Both samplers
// below stop at the first failure, and whatever they had already added to out stays there.
bool SampleGround(float x, float y, GroundSample& sample)
{
    float height = 0.0f;
    if (!TERRAIN()->GetHeightAt(&sample.normal, x, y, height))
    {
        return false;
    }
    sample.point = NiPoint3(x, y, height);
    return true;
}

// For two normals of length 1 this is the cosine of the angle between them.
float Dot(const NiPoint3& a, const NiPoint3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Walks one segment of a path, sampling the ground every step.
class SegmentWalk
{
public:
    SegmentWalk(std::vector<NiPoint3>& out, float limit) : m_out(out), m_limit(limit) {}

    // Adds the segment's first point whatever its slope and makes its normal the reference, so
    // turns are measured afresh from each corner of the path.
    bool Start(float x, float y)
    {
        GroundSample sample;
        if (!SampleGround(x, y, sample))
        {
            return false;
        }
        Append(sample);
        return true;
    }

    // Samples at (x, y): appended always (`always`) or when the ground turned from the reference.
    bool Visit(float x, float y, bool always)
    {
        GroundSample sample;
        if (!SampleGround(x, y, sample))
        {
            return false;
        }
        // A smaller cosine means a larger turn. With an angle of 10 degrees the limit is about
        // 0.985: for unit normals a product of 0.98 (some 11.5 degrees) adds the sample, 0.99 does
        // not. The absolute value makes opposite normals count as no turn.
        if (always || std::fabs(Dot(sample.normal, m_reference)) < m_limit)
        {
            Append(sample);
        }
        return true;
    }

private:
    void Append(const GroundSample& sample)
    {
        AppendDistinctPoint(sample.point, m_out);
        m_reference = sample.normal;
    }

    // Held by reference, so the caller's vector must outlive the walk.
    std::vector<NiPoint3>& m_out;
    float m_limit;
    // Normal of the last sample handed to Append, not of the last one visited, so a slow bend adds
    // up until it passes the limit. Start has to succeed before the first Visit gives it a
    // meaning.
    NiPoint3 m_reference;
};
} // namespace

// Points are appended to out, which is not cleared first. Each segment adds its own start but not
// its end; the end comes from the next segment's Start, or from the closing sample after the loop.
bool CollisionSystemImpl::SamplePathOnGround(const iMeshPath* path, std::vector<NiPoint3>& out, float angleDegrees,
                                             float step, float spacing) const
{
    if (!path || path->size() < 2)
    {
        return false;
    }
    // The negated comparisons also refuse NaN. A spacing of 0 is accepted and means that only
    // turns add points inside a segment.
    if (!(step > 0.0f) || !std::isfinite(step) || !(spacing >= 0.0f) || !std::isfinite(spacing) ||
        !std::isfinite(angleDegrees))
    {
        LogConsoleFormat(LOGSOURCE(), L"ground samples refused: step #, spacing #, angle #", step, spacing,
                         angleDegrees);
        return false;
    }
    const float limit = std::cos(angleDegrees * std::numbers::pi_v<float> / 180.0f);
    SegmentWalk walk(out, limit);
    std::int64_t samples = 0;
    for (int i = 0; i + 1 < path->size(); ++i)
    {
        const cPosition a = path->pointAt(i);
        const cPosition b = path->pointAt(i + 1);
        const float ax = static_cast<float>(a.x);
        const float ay = static_cast<float>(a.y);
        // Widened before subtracting, so the difference neither overflows an integer nor gets
        // rounded to float.
        const double ex = static_cast<double>(b.x) - a.x;
        const double ey = static_cast<double>(b.y) - a.y;
        const double length = std::sqrt(ex * ex + ey * ey);
        // Two path points on the same spot give a zero direction instead of a division by zero.
        const double ux = length > 0.000001 ? ex / length : 0.0;
        const double uy = length > 0.000001 ? ey / length : 0.0;
        // The budget runs over the whole path and is charged before the segment is walked, so a
        // refusal comes before that segment's sampling, not after it.
        samples += static_cast<std::int64_t>(length / step) + 2;
        if (samples > kMaxSamples)
        {
            LogConsoleFormat(LOGSOURCE(), L"ground samples refused: step # is too small for the path", step);
            return false;
        }
        if (!walk.Start(ax, ay))
        {
            return false;
        }
        double walked = 0.0;
        double remaining = length;
        if (spacing != 0.0f && spacing < length)
        {
            // Every so many steps a point is forced. For length 25, spacing 10 and step 2: every
            // is 5, spans 2 and steps 10, so points are forced at 10 and 20 and a remainder of 5
            // is left for the loop below.
            const std::int64_t every = std::max<std::int64_t>(1, static_cast<std::int64_t>(spacing / step));
            const double spans = std::floor(length / spacing);
            std::int64_t steps = static_cast<std::int64_t>(spans) * every;
            remaining = length - spans * spacing;
            // With almost nothing left, the last forced point would crowd the segment's end, which
            // is added anyway. Length 20, spacing 10 and step 2 leave 0, so the walk stops at 18.
            if (step / 4.0f > remaining)
            {
                --steps;
            }
            for (std::int64_t s = 1; s <= steps; ++s)
            {
                walked += step;
                if (!walk.Visit(static_cast<float>(ax + ux * walked), static_cast<float>(ay + uy * walked),
                                s % every == 0))
                {
                    return false;
                }
            }
        }
        // The rest of the segment, never past its end.
        while (remaining >= step / 4.0f)
        {
            // The last advance is cut to what is left: a remainder of 5 with step 2 visits 2, 4
            // and 5 further on. A remainder under a quarter step is skipped.
            const double advance = std::min<double>(step, remaining);
            walked += advance;
            remaining -= advance;
            if (!walk.Visit(static_cast<float>(ax + ux * walked), static_cast<float>(ay + uy * walked), false))
            {
                return false;
            }
        }
    }
    const cPosition last = path->pointAt(path->size() - 1);
    GroundSample end;
    if (!SampleGround(static_cast<float>(last.x), static_cast<float>(last.y), end))
    {
        return false;
    }
    AppendDistinctPoint(end.point, out);
    return true;
}

bool CollisionSystemImpl::SamplePathOnGroundSteps(const iMeshPath* path, std::vector<NiPoint3>& out, float tolerance,
                                                  std::vector<float> distances, bool skipLast) const
{
    if (!path || path->size() < 2 || distances.empty())
    {
        return false;
    }
    // A scratch copy, because DrapePolyline overwrites vertices as it goes. The zero heights do
    // not matter, since it reads only x and y from them.
    std::vector<NiPoint3> polyline;
    polyline.reserve(static_cast<std::size_t>(path->size()));
    for (int i = 0; i < path->size(); ++i)
    {
        const cPosition point = path->pointAt(i);
        polyline.emplace_back(static_cast<float>(point.x), static_cast<float>(point.y), 0.0f);
    }
    return DrapePolyline(polyline, out, tolerance, std::move(distances), skipLast);
}

// Greedy walk: from the current position it takes the longest distance reached before the height
// leaves the tolerance, moves there and repeats. The position is stored in the caller's polyline,
// so all vertices but the last may be changed.
bool CollisionSystemImpl::DrapePolyline(std::vector<NiPoint3>& polyline, std::vector<NiPoint3>& out, float tolerance,
                                        std::vector<float> distances, bool skipLast) const
{
    if (polyline.size() < 2 || distances.empty())
    {
        return false;
    }
    // Checked before sorting, because NaN breaks the ordering that std::sort requires.
    const bool finite = std::all_of(distances.begin(), distances.end(), [](float w) { return std::isfinite(w); });
    if (finite)
    {
        std::sort(distances.begin(), distances.end());
    }
    // After the sort the front is the smallest, so testing it alone proves all distances positive.
    const bool usable = finite && distances.front() > 0.0f && std::isfinite(tolerance);
    if (!usable)
    {
        LogConsoleFormat(LOGSOURCE(), L"ground polyline refused: distances from # to #, tolerance #", distances.front(),
                         distances.back(), tolerance);
        return false;
    }
    std::int64_t samples = 0;
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i)
    {
        const NiPoint3 b = polyline[i + 1];
        while (true)
        {
            NiPoint3& a = polyline[i];
            GroundSample start;
            if (!SampleGround(a.x, a.y, start))
            {
                return false;
            }
            // Also adds the stop chosen in the previous round, which is now the start.
            AppendDistinctPoint(start.point, out);
            const double ex = static_cast<double>(b.x) - a.x;
            const double ey = static_cast<double>(b.y) - a.y;
            const double length = std::sqrt(ex * ex + ey * ey);
            if (length <= 0.0 || distances.front() > length)
            {
                break;
            }
            bool found = false;
            GroundSample good;
            for (float w : distances)
            {
                if (w > length)
                {
                    break;
                }
                GroundSample sample;
                if (!SampleGround(static_cast<float>(a.x + ex / length * w), static_cast<float>(a.y + ey / length * w),
                                  sample))
                {
                    return false;
                }
                // Ends the search rather than trying longer distances, so ground that dips and
                // comes back level is not jumped over. With tolerance 0.5 and height differences
                // 0.2, 0.4 and 0.9, the second distance wins.
                if (std::fabs(sample.point.z - start.point.z) > tolerance)
                {
                    break;
                }
                good = sample;
                found = true;
            }
            // Here the shortest distance equals the length, so the forced step would only land on
            // the next vertex.
            if (!found && !(distances.front() < length))
            {
                break;
            }
            if (!found)
            {
                // Not even the first distance keeps to the tolerance: take it regardless.
                if (!SampleGround(static_cast<float>(a.x + ex / length * distances.front()),
                                  static_cast<float>(a.y + ey / length * distances.front()), good))
                {
                    return false;
                }
            }
            // A step too small to change a float position would never end the segment.
            if ((good.point.x == a.x && good.point.y == a.y) || ++samples > kMaxSamples)
            {
                break;
            }
            a = good.point;
        }
    }
    // Skips only this closing sample; a stop that fell exactly on the end is already in out.
    if (!skipLast)
    {
        GroundSample end;
        if (!SampleGround(polyline.back().x, polyline.back().y, end))
        {
            return false;
        }
        AppendDistinctPoint(end.point, out);
    }
    return true;
}
