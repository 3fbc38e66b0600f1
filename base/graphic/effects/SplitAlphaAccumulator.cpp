/*
 * Sends blended geometry to one of two alpha accumulators by comparing its height with a
 * threshold. BeginCollecting must come first, as it hands the camera to both halves. Afterwards
 * the caller finishes or discards each half through Lower and Upper.
 */
#include "base/graphic/effects/SplitAlphaAccumulator.h"

#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiNode.h"

NI_IMPLEMENT_TYPE_RECORD(SplitAlphaHalf, NiAlphaAccumulator)
NI_IMPLEMENT_TYPE_RECORD(SplitAlphaAccumulator, NiAccumulator)

bool SplitAlphaHalf::CollectObject(NiGeometry* geometry)
{
    return enabled && NiAlphaAccumulator::CollectObject(geometry);
}

void SplitAlphaHalf::Discard()
{
    while (!m_kItems.IsEmpty())
    {
        m_kItems.RemoveHead();
    }
    m_iNumItems = 0;
    m_iCurrItem = 0;
    // The call skips NiAlphaAccumulator's own version, which is the one that sorts and draws, and
    // goes straight to the base that only ends the collecting.
    NiAccumulator::FinishCollecting();
}

SplitAlphaAccumulator::SplitAlphaAccumulator() : m_lower(new SplitAlphaHalf), m_upper(new SplitAlphaHalf) {}

SplitAlphaAccumulator::~SplitAlphaAccumulator() = default;

bool SplitAlphaAccumulator::BeginCollecting(NiCamera* camera)
{
    m_pkCamera = camera;
    const bool lower = m_lower->BeginCollecting(camera);
    const bool upper = m_upper->BeginCollecting(camera);
    return lower && upper;
}

void SplitAlphaAccumulator::FinishCollecting()
{
    m_pkCamera = nullptr;
}

bool SplitAlphaAccumulator::CollectObject(NiGeometry* geometry)
{
    if (!enabled || !geometry)
    {
        return false;
    }
    const NiNode* parent = geometry->GetParent();
    const float height = parent ? parent->GetWorldTranslate().z : geometry->GetWorldTranslate().z;
    return height >= threshold ? m_upper->CollectObject(geometry) : m_lower->CollectObject(geometry);
}
