/*
 * Small value holders on top of NiExtraData, each with a getter, a setter and the same set of
 * overrides for cloning, streaming, comparing and dumping. CreateObject builds an instance with
 * the default value, and ReadFromStream can then fill it. The setters store what they are given
 * without any range check or notification. Integer, float and flag are returned by value, whereas
 * vector and colour give access to the member itself.
 */
#pragma once
// Extra data holding one value: an integer, a float, a flag, a vector or a colour.
#include "engine/main/core/NiExtraData.h"
#include "engine/main/math/NiColor.h"

class NiIntegerExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // The default argument lets CreateObject construct without a value; explicit prevents a plain
    // integer from silently turning into an extra data object.
    explicit NiIntegerExtraData(std::int32_t value = 0) : m_iValue(value) {}
    std::int32_t GetValue() const { return m_iValue; }
    void SetValue(std::int32_t value) { m_iValue = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Has no initialiser of its own: the constructor is what gives it a defined value, so any
    // constructor added later must set it too.
    std::int32_t m_iValue;
};

class NiFloatExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    explicit NiFloatExtraData(float value = 0.0f) : m_fValue(value) {}
    float GetValue() const { return m_fValue; }
    void SetValue(float value) { m_fValue = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    float m_fValue;
};

class NiBooleanExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // Being explicit matters here, since pointers and numbers convert to bool implicitly.
    explicit NiBooleanExtraData(bool value = false) : m_bValue(value) {}
    bool GetValue() const { return m_bValue; }
    void SetValue(bool value) { m_bValue = value; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    bool m_bValue;
};

// Four floats; files before 5.0.0.14 carry three and the fourth is 0.
class NiVectorExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // Points at the four floats inside this object. It is valid only while the object lives, and a
    // later SetValue shows through it.
    const float* GetValue() const { return m_afVector; }
    void SetValue(float x, float y, float z, float w);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    float m_afVector[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Files before 5.0.0.14 carry no alpha; it reads as 1.
class NiColorExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // A reference to the member, so it follows later changes; copy it to keep an earlier colour.
    const NiColorA& GetValue() const { return m_kColor; }
    // Stored as given, without clamping.
    void SetValue(float r, float g, float b, float a) { m_kColor = NiColorA(r, g, b, a); }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    // Opaque black, matching the alpha of 1 that the reader assumes when a file has none.
    NiColorA m_kColor{0.0f, 0.0f, 0.0f, 1.0f};
};
