/*
 * Holds two switches packed into one flag word and a test function number beside it. The bool
 * accessors each touch a single bit, and GetFlags exposes the whole word.
 */
#pragma once
// Depth test and depth write.
#include "engine/main/scene/NiProperty.h"

class NiZBufferProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    std::int32_t GetPropertyType() const override { return ZBUFFER; }

    bool GetZBufferTest() const { return (m_usFlags & 1) != 0; }
    // Clears bit 0 and then puts the wanted value in, leaving the other bits alone: with flags 3,
    // switching the test off gives 2.
    void SetZBufferTest(bool on) { m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~1u) | (on ? 1u : 0u)); }
    bool GetZBufferWrite() const { return (m_usFlags & 2) != 0; }
    void SetZBufferWrite(bool on) { m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~2u) | (on ? 2u : 0u)); }
    // Numbered as the alpha property's test functions; TEST_LESSEQUAL (3) at creation.
    std::uint32_t GetTestFunction() const { return m_eTest; }
    void SetTestFunction(std::uint32_t function) { m_eTest = function; }
    std::uint16_t GetFlags() const { return m_usFlags; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Both bits set, so depth test and depth write are on by default.
    std::uint16_t m_usFlags = 3;
    std::uint32_t m_eTest = 3;
};
