#pragma once
// Alpha-blended geometry collected in two halves split at a height (the water level): the scene
// draw finishes the lower half before the water surface and the upper half after it, so blended
// geometry under the water is seen through the water and the rest over it. Each half sorts back
// to front on its own.
#include "engine/main/geometry/NiAlphaAccumulator.h"

class NiGeometry;

// One half: an alpha accumulator that can be switched off, so that the renderer draws what it
// is offered at once.
class SplitAlphaHalf : public NiAlphaAccumulator
{
    NI_DECLARE_TYPE_RECORD

public:
    bool CollectObject(NiGeometry* geometry) override;
    // Forgets what was collected without drawing it (the geometry-only passes).
    void Discard();

    bool enabled = true;
};

class SplitAlphaAccumulator : public NiAccumulator
{
    NI_DECLARE_TYPE_RECORD

public:
    SplitAlphaAccumulator();
    ~SplitAlphaAccumulator() override;

    // Starts both halves; true only when both could start.
    bool BeginCollecting(NiCamera* camera) override;
    // Only forgets the camera: the halves are finished one by one by the scene draw.
    void FinishCollecting() override;
    // False while disabled (the renderer then draws at once); otherwise the geometry's height
    // (its parent's world z when it hangs in a node, else its own) picks the half: at or above
    // the threshold the upper one.
    bool CollectObject(NiGeometry* geometry) override;

    SplitAlphaHalf& Lower() { return *m_lower; }
    SplitAlphaHalf& Upper() { return *m_upper; }

    bool enabled = true;
    float threshold = 0.0f;

private:
    NiPointer<SplitAlphaHalf> m_lower;
    NiPointer<SplitAlphaHalf> m_upper;
};
