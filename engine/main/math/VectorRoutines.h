#pragma once
// Batch routines over arrays of 3-float vectors, used in the per-vertex loops of geometry,
// skinning and particles. The two transform routines are reached through process-wide pointers
// chosen once from a processor probe.
#include <cstdint>

class Matrix3x3;
class NiPoint3;
class Transform;

using TransformPointsRoutine = void (*)(std::uint16_t count, const NiPoint3* source, NiPoint3* destination,
                                        const Transform& transform);
using RotatePointsRoutine = void (*)(std::uint16_t count, const NiPoint3* source, NiPoint3* destination,
                                     const Matrix3x3& rotation);

// The feature level the processor probe found; only "none" versus the rest changes behaviour.
enum ProcessorKind : std::uint32_t
{
    PROCESSOR_UNKNOWN = 0,
    PROCESSOR_PLAIN = 1,
    PROCESSOR_MMX = 2,
    PROCESSOR_CMOV = 3,
    PROCESSOR_MMX_CMOV = 4,
    PROCESSOR_SSE = 5,
    PROCESSOR_3DNOW = 6
};

// Probes once and keeps the answer.
ProcessorKind DetectProcessorKind();
void SelectVectorRoutines();
void SetTransformPointsRoutine(TransformPointsRoutine routine);
void SetRotatePointsRoutine(RotatePointsRoutine routine);

// Through the selected routines.
void TransformPoints(std::uint16_t count, const NiPoint3* source, NiPoint3* destination, const Transform& transform);
void RotatePoints(std::uint16_t count, const NiPoint3* source, NiPoint3* destination, const Matrix3x3& rotation);

// The two pairs compute the same values in a different order of operations.
void TransformPointsPlain(std::uint16_t count, const NiPoint3* source, NiPoint3* destination,
                          const Transform& transform);
void TransformPointsPrescaled(std::uint16_t count, const NiPoint3* source, NiPoint3* destination,
                              const Transform& transform);
void RotatePointsPlain(std::uint16_t count, const NiPoint3* source, NiPoint3* destination, const Matrix3x3& rotation);

// Unit length within seven mantissa bits, by a square-root table lookup; zero vectors stay zero.
void NormalizeVectorArray(NiPoint3* first, std::uint32_t count, std::uint32_t strideBytes);
void AddWeightedVectors(NiPoint3* destination, float weight, const NiPoint3* source, std::uint32_t count);
