#pragma once
// Accumulators collect geometry during a culling pass and draw it afterwards in an order of
// their own. The renderer holds the current one; the sorting kinds live with the geometry they
// draw (NiBackToFrontAccumulator, NiAlphaAccumulator).
#include "engine/main/core/NiObject.h"

class NiCamera;
class NiGeometry;

class NiAccumulator : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // False while another pass is collecting.
    virtual bool BeginCollecting(NiCamera* camera);
    virtual void FinishCollecting();
    // True when the geometry is kept for later.
    virtual bool CollectObject(NiGeometry* geometry) = 0;

    NiCamera* GetCamera() const { return m_pkCamera; }

protected:
    NiCamera* m_pkCamera = nullptr;
};

using NiAccumulatorPtr = NiPointer<NiAccumulator>;
