#pragma once
// Animates one colour (ambient, diffuse, specular or self-illumination) of a material property
// from a point3 interpolator, each component clamped to [0, 1].
#include "engine/animation/NiPoint3InterpController.h"

class NiMaterialColorController : public NiPoint3InterpController
{
    NI_DECLARE_TYPE_RECORD

public:
    // The low three bits of the colour flags; 4 to 7 select nothing.
    enum Field : std::uint16_t
    {
        AMBIENT = 0,
        DIFFUSE = 1,
        SPECULAR = 2,
        SELF_ILLUMINATION = 3
    };
    static constexpr std::uint16_t FieldMask = 0x0007;

    static NiObject* CreateObject();
    NiMaterialColorController() = default;

    std::uint16_t GetColorFlags() const { return m_usColorFlags; }
    void SetColorFlags(std::uint16_t flags) { m_usColorFlags = flags; }
    std::uint16_t GetField() const { return m_usColorFlags & FieldMask; }

    void UpdateAtTime(float time) override;
    bool AcceptsTarget(NiObjectNET* target) const override;
    void ReadTargetValue(NiPoint3& value) const override;
    // "AMB", "DIFF", "SPEC" or "SELF_ILLUM"; null when the flags select nothing.
    const char* GetControllerId() const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::uint16_t m_usColorFlags = 0;
};

using NiMaterialColorControllerPtr = NiPointer<NiMaterialColorController>;
