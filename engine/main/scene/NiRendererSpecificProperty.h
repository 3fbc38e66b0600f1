#pragma once
// Carries data that only one renderer understands; nothing of it is streamed.
#include "engine/main/scene/NiProperty.h"

#include <cstdint>
#include <memory>

class NiRendererSpecificData
{
public:
    virtual ~NiRendererSpecificData() = default;
    virtual std::unique_ptr<NiRendererSpecificData> Clone(CloneContext& context) const = 0;
    // Which kind of data this is, so that a renderer takes only the kinds it knows; 0 names none.
    virtual std::uint32_t ReportKind() const { return 0; }
};

class NiRendererSpecificProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    std::int32_t GetPropertyType() const override { return RENDERER_SPECIFIC; }

    NiRendererSpecificData* GetData() const { return m_pkData.get(); }
    void SetData(std::unique_ptr<NiRendererSpecificData> data) { m_pkData = std::move(data); }

    NiObject* CloneInstance(CloneContext& context) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::unique_ptr<NiRendererSpecificData> m_pkData;
};
