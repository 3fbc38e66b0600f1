/*
 * Each property here keeps its state in one 16-bit word whose bit 0 is the switch. The base class
 * holds that word and a viewer label and declares the streaming, comparison and viewer overrides
 * once; the macro then stamps out four thin classes that differ in type id, starting flags and
 * label.
 */
#pragma once
// The four properties that are a single switch: dithering, smooth shading, specular lighting
// and wireframe drawing.
#include "engine/main/scene/NiProperty.h"

// Shared implementation; not a class of its own in the type tree.
class NiSingleFlagProperty : public NiProperty
{
public:
    bool GetSwitch() const { return (m_usFlags & 1) != 0; }
    // Rewrites bit 0 and keeps the other fifteen: flags 6 switched on become 7, and switched off
    // again 6. SetFlags, by contrast, replaces the whole word.
    void SetSwitch(bool on) { m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~1u) | (on ? 1u : 0u)); }
    std::uint16_t GetFlags() const { return m_usFlags; }
    void SetFlags(std::uint16_t flags) { m_usFlags = flags; }

    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    NiSingleFlagProperty(std::uint16_t flags, const char* label) : m_usFlags(flags), m_pcLabel(label) {}
    void CopyFlag(NiSingleFlagProperty* clone, CloneContext& context);

    std::uint16_t m_usFlags;
    // Holds the pointer, not a copy of the text, so the label must outlive the property; the
    // string literals passed by the macro uses below do.
    const char* m_pcLabel;
};

#define NI_DECLARE_SINGLE_FLAG_PROPERTY(classname, typeId, defaultFlags, label)                                        \
    class classname : public NiSingleFlagProperty                                                                      \
    {                                                                                                                  \
        NI_DECLARE_TYPE_RECORD                                                                                         \
    public:                                                                                                            \
        static NiObject* CreateObject();                                                                               \
        classname() : NiSingleFlagProperty(defaultFlags, label) {}                                                     \
        std::int32_t GetPropertyType() const override { return typeId; }                                               \
        NiObject* CloneInstance(CloneContext& context) override;                                                       \
    };

// The third argument is the starting flags word: of these four, smooth shading alone begins
// switched on.
NI_DECLARE_SINGLE_FLAG_PROPERTY(NiDitherProperty, DITHER, 0, "m_bDither")
NI_DECLARE_SINGLE_FLAG_PROPERTY(NiShadeProperty, SHADE, 1, "m_bSmooth")
NI_DECLARE_SINGLE_FLAG_PROPERTY(NiSpecularProperty, SPECULAR, 0, "m_bSpec")
NI_DECLARE_SINGLE_FLAG_PROPERTY(NiWireframeProperty, WIREFRAME, 0, "m_bWireframe")
