#pragma once
// A two-bone figure ("lion" with "body" and "neck") and clips that slide its bones along x, for
// the sequence, manager and binding tests.
#include "AnimationTestSupport.h"
#include "InterpolatorKeys.h"

#include "engine/animation/NiControllerManager.h"
#include "engine/animation/NiControllerSequence.h"
#include "engine/animation/NiTransformController.h"
#include "engine/animation/NiTransformInterpolator.h"
#include "engine/main/scene/NiNode.h"

#include <vector>

// Position keys from x0 at time 0 to x1 at time end, linear.
inline NiPointer<NiTransformInterpolator> Slide(float x0, float x1, float end)
{
    NiPointer<NiTransformData> data = new NiTransformData;
    data->PutPositionKeys(MakePosKeys(LINKEY, {{0.0f, {x0, 0, 0}}, {end, {x1, 0, 0}}}), 2, LINKEY);
    return new NiTransformInterpolator(data);
}

inline NiPointer<NiTransformController> UnboundTransformController(NiInterpolator* interpolator)
{
    NiPointer<NiTransformController> controller = new NiTransformController;
    controller->SetInterpolator(interpolator);
    return controller;
}

// A looping clip of [0, end] whose bones slide from their x0 to their x1.
inline NiPointer<NiControllerSequence> SlideClip(const char* name, float end, float bodyFrom, float bodyTo,
                                                 float neckFrom, float neckTo, std::vector<TextKey> keys = {})
{
    NiPointer<NiControllerSequence> clip = new NiControllerSequence(name, 2, 2);
    clip->SetKeyTimes(0.0f, end);
    clip->AdoptController("body", UnboundTransformController(Slide(bodyFrom, bodyTo, end)));
    clip->AdoptController("neck", UnboundTransformController(Slide(neckFrom, neckTo, end)));
    if (!keys.empty())
    {
        clip->SetTextKeys(new NiTextKeyExtraData(std::move(keys)));
    }
    return clip;
}

struct Figure
{
    NiPointer<NiNode> root = new NiNode;
    NiNode* body = new NiNode;
    NiNode* neck = new NiNode;
    NiPointer<NiControllerManager> manager;

    explicit Figure(bool cumulative = false)
    {
        root->SetName("lion");
        body->SetName("body");
        neck->SetName("neck");
        root->AttachChild(body);
        body->AttachChild(neck);
        // The bones carry transform controllers of their own, as exported figures do.
        UnboundTransformController(Slide(0, 0, 1))->BindTarget(body);
        UnboundTransformController(Slide(0, 0, 1))->BindTarget(neck);
        manager = new NiControllerManager(root, cumulative);
    }

    void Update(float time) { root->UpdateTree(time); }
};
