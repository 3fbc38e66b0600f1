/*
 * Declares two value holders that own copies of their arrays and allow reads at any index without
 * failing. SetArray replaces the contents as a whole, and only the float type can change a single
 * element afterwards. Pointers from GetArray go stale once SetArray is called.
 */
#pragma once
// Extra data holding arrays of integers or floats.
#include "engine/main/core/NiExtraData.h"

#include <vector>

class NiIntegersExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // Needed because the constructor below suppresses the implicit one, and CreateObject and
    // CloneInstance start from an empty object.
    NiIntegersExtraData() = default;
    NiIntegersExtraData(std::uint32_t count, const std::int32_t* values) { SetArray(count, values); }

    // Null values or a count of 0 leave an empty array.
    void SetArray(std::uint32_t count, const std::int32_t* values);
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_kValues.size()); }
    // 0 for an index out of range.
    std::int32_t ValueAt(std::uint32_t index) const { return index < m_kValues.size() ? m_kValues[index] : 0; }
    // GetSize() values; null when empty.
    const std::int32_t* GetArray() const { return m_kValues.empty() ? nullptr : m_kValues.data(); }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::vector<std::int32_t> m_kValues;
};

class NiFloatsExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();

    // Follows the integer version: null values or a count of 0 empty the array.
    void SetArray(std::uint32_t count, const float* values);
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_kValues.size()); }
    // An index out of range gives 0, which looks the same as a stored 0; compare with GetSize to
    // tell them apart.
    float ValueAt(std::uint32_t index) const { return index < m_kValues.size() ? m_kValues[index] : 0.0f; }
    // Returns false and changes nothing when the index is out of range.
    bool SetValueAt(std::uint32_t index, float value);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::vector<float> m_kValues;
};
