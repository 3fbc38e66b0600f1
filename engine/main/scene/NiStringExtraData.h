/*
 * Three separate kinds of extra data keep their texts as optional strings, so an absent text stays
 * distinct from an empty one. Setters replace the whole content, and getters hand out pointers
 * into the stored strings. Each type brings its own cloning, streaming, comparison and viewer
 * output by overriding the base class.
 */
#pragma once
// Extra data holding one text, a list of texts, or a list with a chosen entry.
#include "engine/main/core/NiExtraData.h"

#include <optional>
#include <string>
#include <vector>

using NiOptionalString = std::optional<std::string>;

class NiStringExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // An absent text gives null, an empty one a pointer to a terminating zero. The object keeps
    // ownership, so the pointer must not be used after the text is replaced or the object is gone.
    const char* GetValue() const { return m_kString ? m_kString->c_str() : nullptr; }
    void SetValue(const char* text);

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    NiOptionalString m_kString;
};

class NiStringsExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_kValues.size()); }
    const char* GetValue(std::uint32_t index) const;
    // Taken by value and moved in, so a caller that passes a temporary or moves its list avoids
    // copying the texts.
    void SetValues(std::vector<NiOptionalString> values) { m_kValues = std::move(values); }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    std::vector<NiOptionalString> m_kValues;
};

// Not derived from the list of texts in the class tree; it only shares the storage form.
class NiSwitchStringExtraData : public NiExtraData
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_kValues.size()); }
    const char* GetValue(std::uint32_t index) const;
    void SetValues(std::vector<NiOptionalString> values) { m_kValues = std::move(values); }
    std::int32_t GetIndex() const { return m_iIndex; }
    // Stored without a check against GetSize(), and SetValues leaves it as it was.
    void SetIndex(std::int32_t index) { m_iIndex = index; }

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    std::vector<NiOptionalString> m_kValues;
    // -1 lies outside the list, so a new object has no entry chosen.
    std::int32_t m_iIndex = -1;
};
