#pragma once
// The older, self-contained form of path animation: a time controller that moves its target
// along a curve of position keys, the progress given by float keys, and optionally turns and
// banks the target to follow the curve.
#include "engine/animation/PathCurve.h"
#include "engine/main/core/NiTimeController.h"

class NiPathController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiPathController() = default;

    PathCurve& Path() { return m_kPath; }
    const PathCurve& Path() const { return m_kPath; }

    void UpdateAtTime(float time) override;
    // It writes the target's translation and, when following, its rotation.
    bool MovesTarget() const override { return true; }
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    PathCurve m_kPath;
};

using NiPathControllerPtr = NiPointer<NiPathController>;
