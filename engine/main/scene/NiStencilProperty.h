/*
 * Holds the settings as plain values that are read through the getters; the setters store what
 * they are given and have no other effect. A new property starts with the test turned off. The
 * enums name the known values, but the fields are plain 32-bit numbers, so a loaded value need not
 * be one of the named ones.
 */
#pragma once
// Stencil test, actions and the faces drawn.
#include "engine/main/scene/NiProperty.h"

class NiStencilProperty : public NiProperty
{
    NI_DECLARE_TYPE_RECORD

public:
    // The never and always ends are the reverse of the alpha property's table.
    enum TestFunc : std::uint32_t
    {
        // The numbering from 0 is what WriteToStream stores and what the viewer's name table
        // follows, so reordering or inserting entries would change the meaning of saved data. The
        // same goes for the two enums below.
        TEST_NEVER,
        TEST_LESS,
        TEST_EQUAL,
        TEST_LESSEQUAL,
        TEST_GREATER,
        TEST_NOTEQUAL,
        TEST_GREATEREQUAL,
        TEST_ALWAYS
    };
    enum Action : std::uint32_t
    {
        ACTION_KEEP,
        ACTION_ZERO,
        ACTION_REPLACE,
        ACTION_INCREMENT,
        ACTION_DECREMENT,
        ACTION_INVERT
    };
    enum DrawMode : std::uint32_t
    {
        DRAW_CCW_OR_BOTH,
        DRAW_CCW,
        DRAW_CW,
        DRAW_BOTH
    };

    static NiObject* CreateObject();
    std::int32_t GetPropertyType() const override { return STENCIL; }

    bool GetStencilOn() const { return m_bEnable != 0; }
    void SetStencilOn(bool on) { m_bEnable = on ? 1 : 0; }
    std::uint32_t GetStencilFunction() const { return m_eTest; }
    void SetStencilFunction(std::uint32_t function) { m_eTest = function; }
    std::uint32_t GetStencilReference() const { return m_uiRef; }
    void SetStencilReference(std::uint32_t reference) { m_uiRef = reference; }
    std::uint32_t GetStencilMask() const { return m_uiMask; }
    void SetStencilMask(std::uint32_t mask) { m_uiMask = mask; }
    std::uint32_t GetStencilFailAction() const { return m_eFailAct; }
    void SetStencilFailAction(std::uint32_t action) { m_eFailAct = action; }
    std::uint32_t GetStencilPassZFailAction() const { return m_eZFailAct; }
    void SetStencilPassZFailAction(std::uint32_t action) { m_eZFailAct = action; }
    std::uint32_t GetStencilPassAction() const { return m_ePassAct; }
    void SetStencilPassAction(std::uint32_t action) { m_ePassAct = action; }
    std::uint32_t GetDrawMode() const { return m_eDrawMode; }
    void SetDrawMode(std::uint32_t mode) { m_eDrawMode = mode; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Any nonzero value counts as on, though SetStencilOn stores only 0 or 1.
    std::uint8_t m_bEnable = 0;
    // Declared as an integer, not as its enum, so that ReadFromStream can go through this field
    // and the six after it with one pointer type.
    std::uint32_t m_eTest = TEST_GREATER;
    std::uint32_t m_uiRef = 0;
    // All 32 bits are set, so the default mask drops no bits.
    std::uint32_t m_uiMask = 0xFFFFFFFFu;
    std::uint32_t m_eFailAct = ACTION_KEEP;
    std::uint32_t m_eZFailAct = ACTION_KEEP;
    std::uint32_t m_ePassAct = ACTION_INCREMENT;
    std::uint32_t m_eDrawMode = DRAW_CCW_OR_BOTH;
};
