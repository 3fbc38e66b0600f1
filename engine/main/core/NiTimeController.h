#pragma once
// The controller base: controllers of one object form a chain through their next links. The
// animation library derives the concrete controllers.
#include "engine/main/core/NiObject.h"

class NiObjectNET;

class NiTimeController : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    NiTimeController* GetNext() const { return m_spNext; }
    // Releases the previous next controller and references the new one.
    void SetNext(NiTimeController* next) { m_spNext = next; }
    NiObjectNET* GetTarget() const { return m_pkTarget; }
    virtual void SetTarget(NiObjectNET* target) { m_pkTarget = target; }

    // Computes the controller's value at that time and applies it to the target.
    virtual void Update(float time) = 0;
    virtual bool IsTransformController() const { return false; }
    virtual bool ChangesVertexData() const { return false; }
    virtual void BeforeDraw() {}
    virtual bool IsSavedWithTarget() const { return true; }

    // Registers itself, then the rest of the chain.
    bool RegisterForWrite(NiStream& stream) override;
    void FinishClone(CloneContext& context) override;

protected:
    // Clones the rest of the chain along with this controller.
    void CopyMembers(NiTimeController* clone, CloneContext& context);

    NiPointer<NiTimeController> m_spNext;
    NiObjectNET* m_pkTarget = nullptr;
};

using NiTimeControllerPtr = NiPointer<NiTimeController>;
