/*
 * Packs two switches, two blend factors, a test function and a sorting switch into one 16-bit
 * word, with the test reference kept beside it. Getters shift and mask the word, and the field
 * setters go through SetBits so that neighbouring fields survive. The enum values are stored as
 * they are, so renumbering them would change the meaning of saved data.
 */
#pragma once
// Blending and alpha test.
#include "engine/main/scene/NiProperty.h"

class NiAlphaProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    enum AlphaFunction : std::uint16_t
    {
        ALPHA_ONE,
        ALPHA_ZERO,
        ALPHA_SRCCOLOR,
        ALPHA_INVSRCCOLOR,
        ALPHA_DESTCOLOR,
        ALPHA_INVDESTCOLOR,
        ALPHA_SRCALPHA,
        ALPHA_INVSRCALPHA,
        ALPHA_DESTALPHA,
        ALPHA_INVDESTALPHA,
        ALPHA_SRCALPHASAT
    };
    // The eight values fill the 3-bit field at bits 10 to 12 exactly; a ninth would not fit.
    enum TestFunction : std::uint16_t
    {
        TEST_ALWAYS,
        TEST_LESS,
        TEST_EQUAL,
        TEST_LESSEQUAL,
        TEST_GREATER,
        TEST_NOTEQUAL,
        TEST_GREATEREQUAL,
        TEST_NEVER
    };

    static NiObject* CreateObject();
    std::int32_t GetPropertyType() const override { return ALPHA; }

    std::uint16_t GetFlags() const { return m_usFlags; }
    // Overwrites every field at once, unlike the setters below.
    void SetFlags(std::uint16_t flags) { m_usFlags = flags; }
    bool GetAlphaBlending() const { return (m_usFlags & 0x0001) != 0; }
    void SetAlphaBlending(bool on) { SetBits(0x0001, 0, on ? 1 : 0); }
    // The source factor occupies bits 1 to 4 and the destination factor bits 5 to 8.
    AlphaFunction GetSrcBlendMode() const { return static_cast<AlphaFunction>((m_usFlags >> 1) & 0xF); }
    void SetSrcBlendMode(AlphaFunction mode) { SetBits(0x001E, 1, mode); }
    AlphaFunction GetDestBlendMode() const { return static_cast<AlphaFunction>((m_usFlags >> 5) & 0xF); }
    void SetDestBlendMode(AlphaFunction mode) { SetBits(0x01E0, 5, mode); }
    bool GetAlphaTesting() const { return (m_usFlags & 0x0200) != 0; }
    void SetAlphaTesting(bool on) { SetBits(0x0200, 9, on ? 1 : 0); }
    TestFunction GetTestMode() const { return static_cast<TestFunction>((m_usFlags >> 10) & 0x7); }
    void SetTestMode(TestFunction mode) { SetBits(0x1C00, 10, mode); }
    bool GetNoSorter() const { return (m_usFlags & 0x2000) != 0; }
    void SetNoSorter(bool on) { SetBits(0x2000, 13, on ? 1 : 0); }
    std::uint8_t GetTestRef() const { return m_ucTestRef; }
    void SetTestRef(std::uint8_t reference) { m_ucTestRef = reference; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Clears the field, then inserts the shifted value; bits that do not fit the mask are dropped.
    // Setting the destination factor to ALPHA_ZERO (1) on 0x00EC clears it to 0x000C, then adds
    // 0x0020 to give 0x002C.
    void SetBits(std::uint16_t mask, int shift, std::uint16_t value)
    {
        m_usFlags = static_cast<std::uint16_t>((m_usFlags & ~mask) | ((value << shift) & mask));
    }

    // Blending and testing start off, with ALPHA_SRCALPHA (6) and ALPHA_INVSRCALPHA (7) preset: 6
    // << 1 is 0x0C and 7 << 5 is 0xE0.
    std::uint16_t m_usFlags = 0x00EC;
    std::uint8_t m_ucTestRef = 0;
};

// Texts of the alpha and z-buffer test functions.
std::string MakeTestFunctionViewerString(const char* label, std::uint32_t function);
// Texts of the blend factors.
std::string MakeAlphaBlendViewerString(const char* label, std::uint32_t factor);
