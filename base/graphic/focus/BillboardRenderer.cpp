#include "base/graphic/focus/BillboardRenderer.h"

#include "engine/main/scene/NiCamera.h"

void BillboardRenderer::DrawGroup(NiCamera* camera, std::int32_t group, bool shadowPass)
{
    if (!camera)
    {
        return;
    }
    for (const Batch& batch : batches)
    {
        if (batch.drawGroup != group || batch.quadCount == 0 || !batch.geometry)
        {
            continue;
        }
        if (!shadowPass)
        {
            batch.geometry->CullAndCollect(*camera);
            ++drawCount;
            continue;
        }
        if (!batch.shadowShader)
        {
            continue;
        }
        NiPointer<NiShader> own = batch.geometry->GetShader();
        batch.geometry->SetShader(batch.shadowShader);
        batch.geometry->CullAndCollect(*camera);
        batch.geometry->SetShader(own);
        ++drawCount;
    }
}
