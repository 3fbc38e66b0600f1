/*
 * Creates and clones the helper object, which adds no members, so copying the inherited ones
 * completes a clone.
 */
#include "engine/animation/NiSequenceStreamHelper.h"

NI_IMPLEMENT_TYPE_RECORD(NiSequenceStreamHelper, NiObjectNET)

NiObject* NiSequenceStreamHelper::CreateObject()
{
    return new NiSequenceStreamHelper;
}

NiObject* NiSequenceStreamHelper::CloneInstance(CloneContext& context)
{
    auto* clone = new NiSequenceStreamHelper;
    CopyMembers(clone, context);
    return clone;
}
