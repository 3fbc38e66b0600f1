#pragma once
// One document of the framework's XML dialect as a tree: nested elements whose leaves are
// typed values ("<name.code>text</name.code>"), children sorted by name. Reads plain and
// "COMP"-packed files; writes through a temporary file that replaces the old one only when
// complete.
#include "base/utils/XMLNodePool.h"
#include "base/utils/XMLTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

class XML
{
public:
    // Elements nested deeper than this are refused as damaged input.
    static constexpr std::size_t kMaxDepth = 512;

    XML() = default;
    virtual ~XML();

    XML(const XML&) = delete;
    XML& operator=(const XML&) = delete;

    // Adds what the file holds to the root. False (and the tree unchanged) when the file cannot
    // be read, does not unpack, or is not a well-formed document.
    bool Read(const std::wstring& fileName);
    // Writes the whole tree (plain or packed) to the file; empties the tree when the
    // release-while-writing flag is set.
    bool Write(const std::wstring& fileName);

    // Parses a document text (lower-cased first, as every read is, in a copy of its own) into the
    // root. On failure the tree is unchanged and reason says why.
    bool ReadText(std::string_view text, std::wstring* reason = nullptr);
    // The text of the tree; releases the written children when the flag says so.
    std::string WriteText();

    static void Clear(XMLNodeMap& map);
    // Empties the tree and gives its memory back.
    void Clear();

    XMLNodeMap* FindChildElement(XMLNodeMap* parent, std::string_view name, bool optional);
    // None when the parent already has a child of that name.
    XMLNodeMap* CreateChildElement(std::string_view name, XMLNodeMap* parent);

    // Typed leaves. NodeGet and NodeSet return the parent map (the root when none was given),
    // or none on failure; a missing name is logged unless optional, a type mismatch is not.
    template <XMLType T>
    XMLNodeMap* NodeGet(XMLNodeMap* parent, std::string_view name, XMLValueOf<T>& out, bool optional);
    template <XMLType T> XMLNodeMap* NodeSet(std::string_view name, const XMLValueOf<T>& value, XMLNodeMap* parent);
    // A new, empty vector leaf; none when the name is taken or the type has no vector form.
    template <XMLType T> XMLValue* NewVector(XMLNodeMap* parent, std::string_view name);

    // The named members that callers know.
    XMLNodeMap* NodeGetLong(XMLNodeMap* p, std::string_view n, std::int32_t& v, bool o = false)
    {
        return NodeGet<XMLType::Long>(p, n, v, o);
    }
    XMLNodeMap* NodeGetULong(XMLNodeMap* p, std::string_view n, std::uint32_t& v, bool o = false)
    {
        return NodeGet<XMLType::ULong>(p, n, v, o);
    }
    XMLNodeMap* NodeGetUInt(XMLNodeMap* p, std::string_view n, std::uint32_t& v, bool o = false)
    {
        return NodeGet<XMLType::UInt>(p, n, v, o);
    }
    XMLNodeMap* NodeGetInt64(XMLNodeMap* p, std::string_view n, std::int64_t& v, bool o = false)
    {
        return NodeGet<XMLType::Int64>(p, n, v, o);
    }
    XMLNodeMap* NodeGetFloat(XMLNodeMap* p, std::string_view n, float& v, bool o = false)
    {
        return NodeGet<XMLType::Float>(p, n, v, o);
    }
    XMLNodeMap* NodeGetDouble(XMLNodeMap* p, std::string_view n, double& v, bool o = false)
    {
        return NodeGet<XMLType::Double>(p, n, v, o);
    }
    XMLNodeMap* NodeGetWString(XMLNodeMap* p, std::string_view n, std::wstring& v, bool o = false)
    {
        return NodeGet<XMLType::WString>(p, n, v, o);
    }
    XMLNodeMap* NodeGetBool(XMLNodeMap* p, std::string_view n, bool& v, bool o = false)
    {
        return NodeGet<XMLType::Bool>(p, n, v, o);
    }
    XMLNodeMap* NodeGetString(XMLNodeMap* p, std::string_view n, std::string& v, bool o = false)
    {
        return NodeGet<XMLType::String>(p, n, v, o);
    }
    XMLNodeMap* GetIntValue(XMLNodeMap* p, std::string_view n, std::int32_t& v, bool o = false)
    {
        return NodeGet<XMLType::Int>(p, n, v, o);
    }
    XMLNodeMap* GetUShort(XMLNodeMap* p, std::string_view n, std::uint16_t& v, bool o = false)
    {
        return NodeGet<XMLType::UShort>(p, n, v, o);
    }
    XMLNodeMap* NodeGetChar(XMLNodeMap* p, std::string_view n, std::int8_t& v, bool o = false)
    {
        return NodeGet<XMLType::Char>(p, n, v, o);
    }
    XMLNodeMap* NodeGetUChar(XMLNodeMap* p, std::string_view n, std::uint8_t& v, bool o = false)
    {
        return NodeGet<XMLType::UChar>(p, n, v, o);
    }
    template <XMLType T> XMLNodeMap* SetLeaf(std::string_view n, const XMLValueOf<T>& v, XMLNodeMap* p = nullptr)
    {
        return NodeSet<T>(n, v, p);
    }
    template <XMLType T> XMLValue* AddBinary(XMLNodeMap* p, std::string_view n) { return NewVector<T>(p, n); }
    XMLNodeMap* SetStringValue(std::string_view n, const std::string& v, XMLNodeMap* p = nullptr)
    {
        return NodeSet<XMLType::String>(n, v, p);
    }
    XMLNodeMap* SetIntValue(std::string_view n, std::int32_t v, XMLNodeMap* p = nullptr)
    {
        return NodeSet<XMLType::Int>(n, v, p);
    }
    XMLNodeMap* SetUShort(std::string_view n, std::uint16_t v, XMLNodeMap* p = nullptr)
    {
        return NodeSet<XMLType::UShort>(n, v, p);
    }

    // One leaf line without indentation: "<name.code>text</name.code>" and a line feed.
    static void WriteLeaf(const XMLValue& value, std::string& out, std::string_view name);

    XMLNodeMap& Root() { return m_root; }
    const XMLNodeMap& Root() const { return m_root; }

    bool compress = false;
    bool releaseWhileWriting = true;

private:
    XMLNodeMap& MapOf(XMLNodeMap* parent) { return parent ? *parent : m_root; }
    // Unpacks or cuts the file's bytes as Read does and parses them; lowers them in place.
    bool ReadBytes(const std::wstring& fileName, std::uint8_t* bytes, std::size_t size);
    // Parses a text that is lower-cased already.
    bool ParseLowered(std::string_view text, std::wstring* reason);
    // Stores one leaf read from a document under the parent; a later scalar of the name replaces
    // an earlier one, a second vector of the name is skipped. Tag is the whole "name.code".
    static void ReadLeaf(XMLNodeMap& parent, std::string_view valueText, std::string_view tag, std::string_view name,
                         XMLType type, bool isVector);

    XMLNodePool m_pool; // declared before the root, so it outlives every entry
    XMLNodeMap m_root{&m_pool};
};
