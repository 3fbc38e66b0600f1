/*
 * Finds position and orientation along a curve of position keys. PercentAt turns a time into a
 * path parameter, LocateSegment turns that into a pair of keys and a local u from 0 to 1, and
 * PositionAt and OrientationMatrix evaluate the curve there. With constant speed the parameter is
 * a fraction of the total length and is looked up in a table built on demand. The search index,
 * the lengths and the maximum curvature are derived from the path keys, so PathKeysChanged must
 * run when those keys change.
 */
#include "engine/animation/PathCurve.h"

#include "engine/animation/KeyFunctionTables.h"
#include "engine/animation/NiFloatKey.h"
#include "engine/animation/NiPosKey.h"
#include "engine/main/core/NiStream.h"

#include <algorithm>
#include <cmath>

namespace
{
// The five-point Gauss-Legendre rule on [0, 1].
constexpr float GaussNodes[5] = {0.04691008f, 0.23076534f, 0.5f, 0.76923466f, 0.95308992f};
// The weights add up to 1, so a segment with a constant speed of 4 gets a length of 4.
constexpr float GaussWeights[5] = {0.11846344f, 0.23931433f, 0.28444445f, 0.23931433f, 0.11846344f};

// atan(1) is a quarter of pi, so this factor scales atan to give exactly 1 for an argument of 1.
const float FourOverPi = 1.0f / std::atan(1.0f);

// A NaN fails both comparisons and comes back unchanged.
float Clamp01(float u)
{
    return u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
}
} // namespace

void PathCurve::SetFlag(std::uint16_t bit, bool on)
{
    m_usFlags = static_cast<std::uint16_t>(on ? (m_usFlags | bit) : (m_usFlags & ~bit));
}

void PathCurve::SetPathData(NiPosData* data)
{
    m_spPathData = data;
    PathKeysChanged();
}

void PathCurve::SetPercentData(NiFloatData* data)
{
    m_spPercentData = data;
    // The lengths and the curvature depend on the path keys alone, so only the search index is
    // reset.
    m_uiLastPercentIdx = 0;
}

// The maximum curvature is computed again at once, while the lengths wait until BuildLengthTable
// is called.
void PathCurve::PathKeysChanged()
{
    m_uiLastPathIdx = 0;
    ForgetLengths();
    m_fMaxCurvature = 0.0f;
    if (HasPathKeys())
    {
        ComputeMaxCurvature();
    }
}

void PathCurve::ForgetLengths()
{
    m_kLengths.clear();
    // BuildLengthTable looks at the total and not at the dirty bit: a negative total is what makes
    // it build again.
    m_fTotalLength = -1.0f;
    m_usFlags |= PATH_LENGTHS_DIRTY;
}

bool PathCurve::HasPercentKeys() const
{
    return m_spPercentData && m_spPercentData->GetNumKeys() > 0 && m_spPercentData->GetKeys();
}

bool PathCurve::HasPathKeys() const
{
    return m_spPathData && m_spPathData->GetNumKeys() > 0 && m_spPathData->GetKeys();
}

// Without percent keys the result stays at 0, the start of the path.
float PathCurve::PercentAt(float time)
{
    if (!HasPercentKeys())
    {
        return 0.0f;
    }
    return NiFloatKey::EvaluateFrom(time, m_spPercentData->GetKeys(), m_spPercentData->GetType(),
                                    m_spPercentData->GetNumKeys(), m_uiLastPercentIdx, m_spPercentData->GetKeySize());
}

// Without constant speed p is measured in the keys' own times: with keys at 0, 2 and 4, p = 3
// gives keys 1 and 2 with u = 0.5. Values outside the keys are held at the ends and do not wrap,
// unlike in LocateSegmentByLength.
PathCurve::Segment PathCurve::LocateSegment(float p)
{
    const std::uint32_t n = HasPathKeys() ? m_spPathData->GetNumKeys() : 0;
    // One key (or none) has no segment: everything happens at the first key.
    if (n < 2)
    {
        return {};
    }
    if (GetFlag(PATH_CONSTANT_SPEED))
    {
        const Segment segment = LocateSegmentByLength(p);
        m_uiLastPathIdx = segment.m_uiFirst;
        return segment;
    }
    const NiAnimKey* keys = m_spPathData->GetKeys();
    const std::uint8_t size = m_spPathData->GetKeySize();
    auto timeOf = [&](std::uint32_t index) { return NiAnimKey::At(keys, index, size)->m_fTime; };
    // Written as a negation so that a NaN also ends up at the start.
    if (!(p > timeOf(0)))
    {
        return {0, 1, 0.0f};
    }
    if (p >= timeOf(n - 1))
    {
        return {n - 2, n - 1, 1.0f};
    }
    // The cache may point past the keys when they were replaced behind this object's back.
    std::uint32_t i = m_uiLastPathIdx < n - 1 ? m_uiLastPathIdx : 0;
    bool found = false;
    // The first pass starts at the cached segment, which is quick while p moves forward. When p
    // has moved back, that pass runs off the end and the second one searches from key 0.
    for (int pass = 0; pass < 2 && !found; ++pass)
    {
        for (; i < n - 1; ++i)
        {
            const float t0 = timeOf(i);
            // The equality test also accepts a segment whose two keys share one time, which the
            // range test alone could never match.
            if (t0 == p || (t0 < p && p < timeOf(i + 1)))
            {
                found = true;
                break;
            }
        }
        if (!found)
        {
            i = 0;
        }
    }
    if (!found)
    {
        // Keys out of order: no segment holds p.
        return {0, 1, 0.0f};
    }
    m_uiLastPathIdx = i;
    const float span = timeOf(i + 1) - timeOf(i);
    // Two keys of one time make a segment of no length: its start stands for all of it.
    const float u = span > 0.0f ? Clamp01((p - timeOf(i)) / span) : 0.0f;
    return {i, i + 1, u};
}

// p is a fraction of the whole length and wraps around, while exactly 0 and 1 stay at the two
// ends. The segment comes from the table, and Newton steps then find the u at which the arc length
// from its first key is right.
PathCurve::Segment PathCurve::LocateSegmentByLength(float p)
{
    const std::uint32_t n = HasPathKeys() ? m_spPathData->GetNumKeys() : 0;
    if (n < 2)
    {
        return {};
    }
    if (!std::isfinite(p) || p == 0.0f)
    {
        return {0, 1, 0.0f};
    }
    if (p < 0.0f)
    {
        // Maps -0.25 to 0.75, and -1 to 1, which the next test then treats as the end of the path.
        p = std::fmod(p, 1.0f) + 1.0f;
    }
    if (p == 1.0f)
    {
        return {n - 2, n - 1, 1.0f};
    }
    if (p > 1.0f)
    {
        p = std::fmod(p, 1.0f);
    }
    if (GetFlag(PATH_LENGTHS_DIRTY))
    {
        // The dirty bit can be set while an old total is still stored, so the total is dropped
        // first; otherwise BuildLengthTable would return it.
        ForgetLengths();
    }
    const float total = BuildLengthTable();
    const float length = p * total;
    // The first segment whose end lies at or beyond the length.
    const auto end = std::lower_bound(m_kLengths.begin() + 1, m_kLengths.end(), length);
    // With lengths 0, 3 and 10 and p = 0.5 the length is 5, the first end at or beyond it is entry
    // 2, and a is 1. That leaves 2 of the segment's 7 to go. Should rounding put the length past
    // the last entry, the last segment is used.
    const std::uint32_t a = end == m_kLengths.end() ? n - 2 : static_cast<std::uint32_t>(end - m_kLengths.begin()) - 1;
    const float remaining = length - m_kLengths[a];
    const float span = m_kLengths[a + 1] - m_kLengths[a];
    // A segment without length has no fraction to compute and would divide by zero.
    if (!(span > 0.0f))
    {
        return {a, a + 1, 0.0f};
    }
    // The first guess assumes an even speed within the segment, here 2 / 7, or about 0.29.
    float u = remaining / span;
    for (int step = 0; step < MaxNewtonSteps; ++step)
    {
        const float error = ArcLength(a, a + 1, u) - remaining;
        if (std::fabs(error) <= LengthTolerance)
        {
            break;
        }
        const float speed = FirstDerivative(a, a + 1, u).Length();
        // Where the curve stands still the Newton step has no divisor, so the u reached so far is
        // kept.
        if (!(speed > 0.0f))
        {
            break;
        }
        // The derivative of the arc length by u is the speed, so error / speed is the Newton
        // correction.
        u -= error / speed;
    }
    // A step can overshoot the segment, so u is clamped at the end.
    return {a, a + 1, Clamp01(u)};
}

// Needs path data and valid key numbers. A key type without a derivative function gives a zero
// vector, and so segments of length 0.
NiPoint3 PathCurve::FirstDerivative(std::uint32_t i, std::uint32_t j, float u) const
{
    NiPoint3 derivative(0.0f, 0.0f, 0.0f);
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, m_spPathData->GetType());
    if (row && row->m_pfnFirstDerivative)
    {
        const NiAnimKey* keys = m_spPathData->GetKeys();
        const std::uint8_t size = m_spPathData->GetKeySize();
        row->m_pfnFirstDerivative(u, NiAnimKey::At(keys, i, size), NiAnimKey::At(keys, j, size), &derivative);
    }
    return derivative;
}

float PathCurve::ArcLength(std::uint32_t i, std::uint32_t j, float u) const
{
    if (!HasPathKeys())
    {
        return 0.0f;
    }
    float sum = 0.0f;
    for (int k = 0; k < 5; ++k)
    {
        // The nodes are scaled from [0, 1] to [0, u], and the sum is multiplied by u to match: a
        // constant speed of 3 with u = 0.5 gives 1.5. A negative u gives a negative length, so the
        // Newton steps can recover from it.
        sum += GaussWeights[k] * FirstDerivative(i, j, u * GaussNodes[k]).Length();
    }
    return u * sum;
}

float PathCurve::BuildLengthTable()
{
    if (m_fTotalLength >= 0.0f)
    {
        return m_fTotalLength;
    }
    const std::uint32_t n = HasPathKeys() ? m_spPathData->GetNumKeys() : 0;
    m_kLengths.assign(n, 0.0f);
    // Entry k is the distance from the first key to key k: segments of length 3 and 7 give 0, 3
    // and 10. The test k + 1 < n also holds for n = 0, where n - 1 would wrap.
    for (std::uint32_t k = 0; k + 1 < n; ++k)
    {
        m_kLengths[k + 1] = m_kLengths[k] + ArcLength(k, k + 1, 1.0f);
    }
    m_fTotalLength = n > 0 ? m_kLengths[n - 1] : 0.0f;
    m_usFlags = static_cast<std::uint16_t>(m_usFlags & ~PATH_LENGTHS_DIRTY);
    return m_fTotalLength;
}

// Does not check the keys or their numbers; OrientationMatrix does so before it calls this.
void PathCurve::NormalAndCurvature(std::uint32_t i, std::uint32_t j, float u, NiPoint3& normal, float& curvature) const
{
    const NiAnimKey* keys = m_spPathData->GetKeys();
    const std::uint8_t size = m_spPathData->GetKeySize();
    NiPoint3 tangent;
    NiPoint3 binormal;
    NiPosKey::CurvatureFrame(u, NiAnimKey::At(keys, i, size), NiAnimKey::At(keys, j, size), m_spPathData->GetType(),
                             tangent, normal, binormal, curvature);
}

// The first column follows the tangent, until the flip and follow-axis steps rearrange the
// columns. With fewer than two keys or a key number out of range, the matrix is returned as it was
// constructed.
Matrix3x3 PathCurve::OrientationMatrix(std::uint32_t i, std::uint32_t j, float u) const
{
    Matrix3x3 matrix;
    const std::uint32_t n = HasPathKeys() ? m_spPathData->GetNumKeys() : 0;
    if (n < 2 || i >= n || j >= n)
    {
        return matrix;
    }
    const NiAnimKey* keys = m_spPathData->GetKeys();
    const std::uint8_t size = m_spPathData->GetKeySize();
    NiPoint3 tangent;
    NiPoint3 normal;
    NiPoint3 binormal;
    float curvature = 0.0f;
    NiPosKey::CurvatureFrame(u, NiAnimKey::At(keys, i, size), NiAnimKey::At(keys, j, size), m_spPathData->GetType(),
                             tangent, normal, binormal, curvature);

    if (!GetFlag(PATH_CURVATURE_FRAME))
    {
        // This frame keeps its side level: a tangent along X gives the side Y and the third column
        // Z.
        NiPoint3 side = NiPoint3(0.0f, 0.0f, 1.0f).Cross(tangent);
        // Straight up or down there is no side across world Z; world Y stands in.
        if (Point3Unitize(side) <= 0.0f)
        {
            side = NiPoint3(0.0f, 1.0f, 0.0f);
        }
        matrix.SetColumns(tangent, side, tangent.Cross(side));
    }
    else
    {
        const float s = m_fSmoothing;
        // The curvature frame can jump from one segment to the next. Within s of either end of a
        // segment, the normal and the curvature are therefore blended with those of the
        // neighbouring segment; s = 0 turns this off.
        if (s != 0.0f)
        {
            const bool open = GetFlag(PATH_OPEN);
            if (u < 1.0f - s && u <= s)
            {
                // Blend with the segment that ends at key i.
                const bool exists = i > 0 || !open;
                if (exists)
                {
                    // On a closed path the first segment is preceded by the last one, which ends
                    // at key n - 1.
                    const std::uint32_t prevEnd = i > 0 ? i : n - 1;
                    NiPoint3 here;
                    NiPoint3 there;
                    float kHere = 0.0f;
                    float kThere = 0.0f;
                    NormalAndCurvature(i, j, s, here, kHere);
                    NormalAndCurvature(prevEnd - 1, prevEnd, 1.0f - s, there, kThere);
                    // The weight of the neighbour falls from 0.5 at the key to 0 at u = s; with s
                    // = 0.1 and u = 0.05 it is 0.25. At the key both segments count half, so the
                    // frames meet there.
                    const float w = (s - u) / (2.0f * s);
                    normal = here * (1.0f - w) + there * w;
                    Point3Unitize(normal);
                    curvature = (1.0f - w) * kHere + w * kThere;
                    // The binormal is made again from the unblended tangent and the new normal, as
                    // the old one no longer fits them.
                    binormal = tangent.Cross(normal);
                }
            }
            else if (u >= 1.0f - s)
            {
                // Blend with the segment that starts at key j.
                const bool exists = j < n - 1 || !open;
                if (exists)
                {
                    const std::uint32_t nextStart = j < n - 1 ? j : 0;
                    NiPoint3 here;
                    NiPoint3 there;
                    float kHere = 0.0f;
                    float kThere = 0.0f;
                    NormalAndCurvature(i, j, 1.0f - s, here, kHere);
                    NormalAndCurvature(nextStart, nextStart + 1, s, there, kThere);
                    // Here w is the weight of this segment: 1 at u = 1 - s and 0.5 at u = 1, the
                    // mirror image of the blend at the start.
                    const float w = (s + 1.0f - u) / (2.0f * s);
                    normal = here * w + there * (1.0f - w);
                    Point3Unitize(normal);
                    curvature = w * kHere + (1.0f - w) * kThere;
                    binormal = tangent.Cross(normal);
                }
            }
        }
        // Negating two columns leaves the handedness of the frame as it was.
        matrix.SetColumns(tangent, -normal, -binormal);
    }

    if (GetFlag(PATH_FLIP))
    {
        // A half turn about the third column, so the first column points back along the path.
        matrix.SetColumns(-matrix.GetColumn(0), -matrix.GetColumn(1), matrix.GetColumn(2));
    }
    if (m_sFollowAxis == 1)
    {
        // Moves the path direction into the second column; the negated column makes up for the
        // swap, so the matrix remains a rotation. Axis 2 does the same for the third column, and
        // other values leave the direction in the first.
        matrix.SetColumns(-matrix.GetColumn(1), matrix.GetColumn(0), matrix.GetColumn(2));
    }
    else if (m_sFollowAxis == 2)
    {
        matrix.SetColumns(-matrix.GetColumn(2), matrix.GetColumn(1), matrix.GetColumn(0));
    }

    // A path without any curve has nothing to bank into (its maximum curvature is 0).
    if (GetFlag(PATH_BANK) && m_fMaxCurvature > 0.0f)
    {
        float angle = static_cast<float>(m_iBankDir) * m_fMaxBankAngle;
        // At or above the maximum curvature the full angle applies. Below it the angle falls off
        // smoothly: half the maximum gives 4 / pi * atan(0.5), about 0.59 of the full angle.
        if (curvature < m_fMaxCurvature)
        {
            angle *= FourOverPi * std::atan(curvature / m_fMaxCurvature);
        }
        Matrix3x3 bank;
        bank.SetRotationAboutAxis(angle, tangent.x, tangent.y, tangent.z);
        // Multiplied from the left, since the bank axis is the tangent in the space the finished
        // frame is expressed in.
        matrix = bank * matrix;
    }
    return matrix;
}

NiPoint3 PathCurve::PositionAt(const Segment& segment) const
{
    NiPoint3 position(0.0f, 0.0f, 0.0f);
    if (!HasPathKeys())
    {
        return position;
    }
    const std::uint32_t n = m_spPathData->GetNumKeys();
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, m_spPathData->GetType());
    // An unknown key type or a key number out of range gives the origin instead of reading past
    // the array.
    if (!row || !row->m_pfnInterpolate || segment.m_uiFirst >= n || segment.m_uiSecond >= n)
    {
        return position;
    }
    const NiAnimKey* keys = m_spPathData->GetKeys();
    const std::uint8_t size = m_spPathData->GetKeySize();
    // The case of a path with a single key: there is nothing to interpolate, so the key's own
    // value is returned.
    if (segment.m_uiFirst == segment.m_uiSecond)
    {
        return static_cast<const NiPosKey*>(NiAnimKey::At(keys, segment.m_uiFirst, size))->m_kValue;
    }
    row->m_pfnInterpolate(segment.m_fU, NiAnimKey::At(keys, segment.m_uiFirst, size),
                          NiAnimKey::At(keys, segment.m_uiSecond, size), &position);
    return position;
}

void PathCurve::ComputeMaxCurvature()
{
    // The value remains 0 for a key type without a curvature function, and OrientationMatrix then
    // does no banking.
    m_fMaxCurvature = 0.0f;
    if (!HasPathKeys())
    {
        return;
    }
    const KeyFunctionRow* row = KeyFunctionTables::Find(POSCONTENT, m_spPathData->GetType());
    if (row && row->m_pfnMaxCurvature)
    {
        m_fMaxCurvature = row->m_pfnMaxCurvature(m_spPathData->GetKeys(), m_spPathData->GetNumKeys());
    }
}

void PathCurve::ReadFields(NiStream& stream)
{
    stream.Read(m_iBankDir);
    stream.Read(m_fMaxBankAngle);
    stream.Read(m_fSmoothing);
    stream.Read(m_sFollowAxis);
    // The places of the path link and then the percent link; ResolveLinks must fetch them in this
    // order.
    stream.TakeLinkIndex();
    stream.TakeLinkIndex();
}

void PathCurve::WriteFields(NiStream& stream) const
{
    stream.Write(m_iBankDir);
    stream.Write(m_fMaxBankAngle);
    stream.Write(m_fSmoothing);
    stream.Write(m_sFollowAxis);
    stream.WriteLink(m_spPathData);
    stream.WriteLink(m_spPercentData);
}

void PathCurve::ResolveLinks(NiStream& stream)
{
    m_spPathData = stream.NextLinkedObjectAs<NiPosData>();
    m_spPercentData = stream.NextLinkedObjectAs<NiFloatData>();
    m_uiLastPathIdx = 0;
    m_uiLastPercentIdx = 0;
    // Any lengths from earlier keys are dropped before the table is built. Building has to wait
    // until here because it needs the linked keys.
    ForgetLengths();
    if (GetFlag(PATH_CONSTANT_SPEED))
    {
        BuildLengthTable();
    }
    ComputeMaxCurvature();
}

void PathCurve::RegisterData(NiStream& stream) const
{
    if (m_spPathData)
    {
        m_spPathData->RegisterForWrite(stream);
    }
    if (m_spPercentData)
    {
        m_spPercentData->RegisterForWrite(stream);
    }
}

void PathCurve::CopyInto(PathCurve& clone) const
{
    // The clone gets duplicates of the key data, so later changes to its keys do not reach the
    // source.
    clone.m_spPathData = m_spPathData ? m_spPathData->Duplicate() : nullptr;
    clone.m_spPercentData = m_spPercentData ? m_spPercentData->Duplicate() : nullptr;
    clone.m_usFlags = m_usFlags;
    clone.m_iBankDir = m_iBankDir;
    clone.m_fMaxBankAngle = m_fMaxBankAngle;
    clone.m_fSmoothing = m_fSmoothing;
    clone.m_sFollowAxis = m_sFollowAxis;
    clone.m_kLengths = m_kLengths;
    clone.m_fTotalLength = m_fTotalLength;
    // The curvature too: a clone must bank the way its source does.
    clone.m_fMaxCurvature = m_fMaxCurvature;
    clone.m_uiLastPathIdx = 0;
    clone.m_uiLastPercentIdx = 0;
    if (clone.GetFlag(PATH_CONSTANT_SPEED) && clone.GetFlag(PATH_LENGTHS_DIRTY))
    {
        // The total copied from the source may still be valid by its sign, and BuildLengthTable
        // would then return without building.
        clone.m_fTotalLength = -1.0f;
        clone.BuildLengthTable();
    }
}

bool PathCurve::IsEqualTo(const PathCurve& other) const
{
    // Two missing objects count as equal, a missing and a present one do not.
    auto sameData = [](const NiObject* a, const NiObject* b) { return (!a && !b) || (a && b && a->IsEqualTo(b)); };
    if (!sameData(m_spPathData, other.m_spPathData) || !sameData(m_spPercentData, other.m_spPercentData))
    {
        return false;
    }
    // The lengths and their dirty bit are a cache built on first use: two paths that have both
    // built theirs must agree, but one that has not yet built them is not different for that.
    if (m_fTotalLength >= 0.0f && other.m_fTotalLength >= 0.0f &&
        (m_kLengths != other.m_kLengths || m_fTotalLength != other.m_fTotalLength))
    {
        return false;
    }
    // The dirty bit is masked out because it only tells the state of the length cache.
    constexpr std::uint16_t Compared = PATH_FLAG_BITS & ~PATH_LENGTHS_DIRTY;
    return (m_usFlags & Compared) == (other.m_usFlags & Compared) && m_iBankDir == other.m_iBankDir &&
           m_fMaxBankAngle == other.m_fMaxBankAngle && m_fSmoothing == other.m_fSmoothing &&
           m_sFollowAxis == other.m_sFollowAxis;
}
