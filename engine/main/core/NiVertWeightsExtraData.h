#pragma once
// An obsolete extra-data class: read from old files and dropped from every object after loading.
#include "engine/main/core/NiExtraData.h"

class NiVertWeightsExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
};
