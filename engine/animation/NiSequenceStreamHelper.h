#pragma once
// The top object of the oldest sequence files: its extra data name the animated objects (after
// the clip's text keys) and its controller list holds their controllers in the same order.
#include "engine/main/core/NiObjectNET.h"

class NiSequenceStreamHelper : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiSequenceStreamHelper() = default;

    NiObject* CloneInstance(CloneContext& context) override;
};

using NiSequenceStreamHelperPtr = NiPointer<NiSequenceStreamHelper>;
