#pragma once
// A camera for screen-space drawing: an orthographic view onto a scene root of its own (depth
// test and write off), whose geometry draws back to front, then the screen polygons and textures.
#include "engine/main/scene/NiCamera.h"

class NiScreenSpaceCamera : public NiCamera
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiScreenSpaceCamera();

    void UpdateWorldTransform() override;
    void Render() override;
    void ReleaseRendererData(NiRenderer* renderer) override;
    void FinishClone(CloneContext& context) override;
    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
