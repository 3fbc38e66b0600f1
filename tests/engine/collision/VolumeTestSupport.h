#pragma once
// Shared pieces of the bounding-volume tests: the library started for one test, a streamable
// holder of one volume record, and an independent double-precision reference of the distances
// between moving volumes.
#include "engine/collision/NiBoundingVolume.h"
#include "engine/main/core/NiObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class NiBoxBV;
class NiCapsuleBV;
class NiSphereBV;

// Starts the collision library for the test and stops it afterwards.
class VolumeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// Writes one volume (or raw record bytes) followed by a marker; reading takes a volume with
// NiBoundingVolume::CreateFromStream and then the marker, so a reader that takes too many or too
// few bytes shows.
class VolumeHolder : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr std::uint32_t Marker = 0x5EA1AB1Eu;
    static NiObject* Create() { return new VolumeHolder; }
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;

    std::unique_ptr<NiBoundingVolume> m_pkVolume;
    std::vector<std::uint8_t> m_kRawRecord;
    std::uint32_t m_uiMarkerRead = 0;
};

// Saves the holder and loads it again. Null when the load failed.
NiPointer<VolumeHolder> RoundTrip(VolumeHolder& holder);
// The record's bytes: little-endian words and floats.
struct RecordBytes
{
    RecordBytes& I32(std::int32_t v);
    RecordBytes& F32(float v);
    RecordBytes& Point(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    std::vector<std::uint8_t> m_kBytes;
};

// --- the reference ---
struct D3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
D3 ToD3(const NiPoint3& p);
D3 operator+(const D3& a, const D3& b);
D3 operator-(const D3& a, const D3& b);
D3 operator*(double s, const D3& a);
double Dot(const D3& a, const D3& b);
D3 Cross(const D3& a, const D3& b);
double Length(const D3& a);

double DistancePointSegment(const D3& p, const D3& origin, const D3& direction);
double DistancePointTriangle(const D3& p, const D3& v0, const D3& v1, const D3& v2);
// Box given by centre, three unit axes and half-extents.
double DistancePointBox(const D3& p, const D3& center, const D3 axes[3], const double extents[3]);
// Minimum over r in [0, 1] of a convex function, by golden sections.
double MinimizeConvex(const std::function<double(double)>& f);

// The distance between the surfaces of two volumes (or a volume and a triangle), each moved by
// its velocity times t; negative values are only told apart from zero, not measured.
using ReferenceGap = std::function<double(double t)>;
ReferenceGap ReferencePairGap(const NiBoundingVolume& a, const NiPoint3& velocityA, const NiBoundingVolume& b,
                              const NiPoint3& velocityB);
ReferenceGap ReferenceTriangleGap(const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& v0,
                                  const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& triangleVelocity);

// How far the point lies outside the volume moved to time t (negative inside, down to -radius).
double ReferenceSurfaceGap(const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& point, double t);
double ReferenceTriangleDistance(const NiPoint3& v0, const NiPoint3& v1, const NiPoint3& v2,
                                 const NiPoint3& triangleVelocity, const NiPoint3& point, double t);

struct ReferenceContact
{
    bool m_bContact = false;
    double m_dTime = 0.0;
    // The smallest gap over the sampled span.
    double m_dMinimumGap = 0.0;
    // How long the gap stays below zero within the span.
    double m_dDuration = 0.0;
};
// Steps the span in 2000 steps and refines the first touching step by bisection.
ReferenceContact FirstReferenceContact(const ReferenceGap& gap, double timeSpan);

// Random volumes of a few units for the reference comparisons.
class RandomVolumes
{
public:
    explicit RandomVolumes(std::uint32_t seed) : m_uiState(seed * 2654435761u + 1u) {}
    float Uniform(float low, float high);
    NiPoint3 Point(float extent);
    NiPoint3 UnitVector();
    NiBoundingVolume* Sphere();
    NiBoundingVolume* Capsule();
    NiBoundingVolume* Box();

private:
    std::uint32_t m_uiState;
};

// A moving pair or triangle case: B is sent towards A (or past it) so that most cases meet
// within the span, some graze and some miss.
struct MovingCase
{
    NiPoint3 m_kVelocityA;
    NiPoint3 m_kVelocityB;
};
MovingCase MakeMovingCase(RandomVolumes& random, const NiPoint3& centerA, NiBoundingVolume& b, float timeSpan);

// Runs the dispatched test and find on the pair and compares them with the reference: a deep
// contact must be found, a clear miss must not, a found time lies at most a sixteenth of the span
// before the reference time (the search's bisection) and not after it, the point lies on or
// inside both volumes at that time, and the normals are unit, opposite and outward for their own
// operands. Counts what it saw. Searches that sample a capsule by a few spheres report a
// contact, not always the first: without firstContact the time is only checked to be one at
// which the volumes touch.
struct ComparisonTally
{
    int m_iContacts = 0;
    int m_iMisses = 0;
    int m_iAtStart = 0;
};
void ComparePairWithReference(const NiBoundingVolume& a, const NiPoint3& velocityA, const NiBoundingVolume& b,
                              const NiPoint3& velocityB, float timeSpan, ComparisonTally& tally,
                              bool firstContact = true);
void CompareTriangleWithReference(const NiBoundingVolume& volume, const NiPoint3& velocity, const NiPoint3& v0,
                                  const NiPoint3& v1, const NiPoint3& v2, const NiPoint3& triangleVelocity,
                                  float timeSpan, ComparisonTally& tally);
NiPoint3 VolumeCenter(const NiBoundingVolume& volume);
