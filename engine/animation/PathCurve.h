#pragma once
// Movement along a curve of position keys, shared by the path interpolator and the older path
// controller: a percent curve (float keys) maps time to a fraction of the path, the path keys
// (whose times are fractions 0..1) give the position, and the orientation follows the curve
// with optional banking, constant speed, smoothing across key joints and flipping.
#include "engine/animation/NiFloatData.h"
#include "engine/animation/NiPosData.h"
#include "engine/main/math/Matrix3x3.h"

#include <cstdint>
#include <vector>

class NiStream;

class PathCurve
{
public:
    enum PathFlags : std::uint16_t
    {
        // The length table must be built before use.
        PATH_LENGTHS_DIRTY = 0x0001,
        // The path does not wrap from its last key to its first when smoothing across the ends.
        PATH_OPEN = 0x0002,
        // Orientation from the curve's own frame; otherwise world Z is up.
        PATH_CURVATURE_FRAME = 0x0004,
        PATH_BANK = 0x0008,
        // The percent is a fraction of arc length, not of key time.
        PATH_CONSTANT_SPEED = 0x0010,
        // The orientation is computed and given.
        PATH_FOLLOW = 0x0020,
        // The object faces backwards along the path.
        PATH_FLIP = 0x0040,
        PATH_FLAG_BITS = 0x007F
    };
    static constexpr std::uint16_t DefaultFlags = PATH_LENGTHS_DIRTY | PATH_OPEN;
    // The Newton search for a length stops at this error or after this many steps.
    static constexpr float LengthTolerance = 0.0001f;
    static constexpr int MaxNewtonSteps = 32;

    struct Segment
    {
        std::uint32_t m_uiFirst = 0;
        std::uint32_t m_uiSecond = 0;
        float m_fU = 0.0f;
    };

    std::uint16_t GetFlags() const { return m_usFlags; }
    bool GetFlag(std::uint16_t bit) const { return (m_usFlags & bit) != 0; }
    void SetFlags(std::uint16_t flags) { m_usFlags = flags; }
    void SetFlag(std::uint16_t bit, bool on);

    NiPosData* GetPathData() const { return m_spPathData; }
    NiFloatData* GetPercentData() const { return m_spPercentData; }
    // Either forgets the cached segments and the lengths.
    void SetPathData(NiPosData* data);
    void SetPercentData(NiFloatData* data);
    // Call after the path keys changed in place.
    void PathKeysChanged();

    float GetMaxBankAngle() const { return m_fMaxBankAngle; }
    void SetMaxBankAngle(float angle) { m_fMaxBankAngle = angle; }
    float GetSmoothing() const { return m_fSmoothing; }
    void SetSmoothing(float smoothing) { m_fSmoothing = smoothing; }
    std::int16_t GetFollowAxis() const { return m_sFollowAxis; }
    void SetFollowAxis(std::int16_t axis) { m_sFollowAxis = axis; }
    std::int32_t GetBankDir() const { return m_iBankDir; }
    void SetBankDir(std::int32_t direction) { m_iBankDir = direction; }
    float GetMaxCurvature() const { return m_fMaxCurvature; }
    void SetMaxCurvature(float curvature) { m_fMaxCurvature = curvature; }
    float GetTotalLength() const { return m_fTotalLength; }
    const std::vector<float>& GetLengths() const { return m_kLengths; }

    bool HasPercentKeys() const;
    bool HasPathKeys() const;
    // The fraction of the path at the time, from the percent keys (searched from the cache).
    float PercentAt(float time);
    // Keys i, j and u in [0, 1] between them for the fraction p.
    Segment LocateSegment(float p);
    // By arc length: p folded into [0, 1], at most MaxNewtonSteps steps.
    Segment LocateSegmentByLength(float p);
    // The arc length from key i at 0 to u, by the five-point Gauss-Legendre rule.
    float ArcLength(std::uint32_t i, std::uint32_t j, float u) const;
    // Builds the cumulative lengths unless the total is known; answers the total.
    float BuildLengthTable();
    // The rotation whose columns are the object's local axes along the path.
    Matrix3x3 OrientationMatrix(std::uint32_t i, std::uint32_t j, float u) const;
    NiPoint3 PositionAt(const Segment& segment) const;
    // The largest curvature of the path keys, kept for banking.
    void ComputeMaxCurvature();

    // The stream fields after the owner's base part, except the flags (their layout differs
    // by owner); the links are taken in the order path, percent.
    void ReadFields(NiStream& stream);
    void WriteFields(NiStream& stream) const;
    // The links taken, then the lengths and the maximum curvature made ready.
    void ResolveLinks(NiStream& stream);
    void RegisterData(NiStream& stream) const;
    // Copies of both data objects and every setting; the lengths copied or built.
    void CopyInto(PathCurve& clone) const;
    bool IsEqualTo(const PathCurve& other) const;

private:
    NiPoint3 FirstDerivative(std::uint32_t i, std::uint32_t j, float u) const;
    // The curvature frame's normal and curvature of segment (i, j) at u.
    void NormalAndCurvature(std::uint32_t i, std::uint32_t j, float u, NiPoint3& normal, float& curvature) const;
    void ForgetLengths();

    std::uint16_t m_usFlags = DefaultFlags;
    std::uint32_t m_uiLastPathIdx = 0;
    std::uint32_t m_uiLastPercentIdx = 0;
    NiPosDataPtr m_spPathData;
    NiFloatDataPtr m_spPercentData;
    std::vector<float> m_kLengths;
    float m_fTotalLength = -1.0f;
    float m_fMaxBankAngle = 0.0f;
    float m_fSmoothing = 0.0f;
    std::int16_t m_sFollowAxis = 0;
    float m_fMaxCurvature = 0.0f;
    std::int32_t m_iBankDir = 1;
};
