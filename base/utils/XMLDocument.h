#pragma once
// The document object through which subsystems read and write their files: open in a mode,
// walk elements like folders (Enter, Leave), get and set typed values, read and write vectors.
// Modes: 1 read, 2 create, 4 update (read, then written back on Close), 8 stream (written in
// call order without a tree).
#include "base/utils/XML.h"
#include "base/utils/XMLSave.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class XMLDocument
{
public:
    enum Mode : std::int32_t
    {
        kClosed = 0,
        kRead = 1,
        kCreate = 2,
        kUpdate = 4,
        kStream = 8,
    };

    XMLDocument();
    ~XMLDocument();

    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;

    bool Open(const std::wstring& fileName, std::int32_t mode);
    // Reads the document from its text and opens it for reading, as Open with kRead does from a
    // file; false (closed) when the text is not a document.
    bool OpenText(std::string_view text);
    bool Close();
    // Closes without writing anything: a streamed file is dropped (the file at the path stays as
    // it was), a tree opened for writing is discarded.
    void Abandon();

    bool Enter(std::string_view name, bool optional = false);
    void Leave();

    template <XMLType T> bool Get(std::string_view name, XMLValueOf<T>& out, bool optional = false);
    template <XMLType T> bool Set(std::string_view name, const XMLValueOf<T>& value);

    // Makes the named vector leaf the found vector (reading) or creates it (writing, streaming).
    template <XMLType T> bool OpenVector(std::string_view name);
    // Appends to the found vector, or writes the element to the stream's open vector.
    template <XMLType T> void Append(const XMLValueOf<T>& value);
    // Takes the last element off the found vector; false when it is empty or of another type.
    template <XMLType T> bool PopBack(XMLValueOf<T>& out);
    // Elements left in the found vector (0 when there is none).
    std::size_t FoundVectorSize() const;

    // Both packing flags (tree and stream), set before Open.
    void SetCompress(bool compress);
    // The tree's and the writer's own flags, for callers that set them apart.
    XML& Tree() { return m_tree; }
    XMLSave& Stream() { return m_stream; }

    std::int32_t GetMode() const { return m_mode; }
    bool IsReadMode() const { return m_readMode; }
    const std::wstring& GetFileName() const { return m_fileName; }
    XMLNodeMap* CurrentElement() const { return m_current; }
    // Children of the entered element (0 at the top): what bounds a saved "size" that a damaged
    // file may have made larger than the entries it holds.
    std::size_t CurrentElementSize() const { return m_current ? m_current->size() : 0; }

    // The named members that callers know.
    bool GetLong(std::string_view n, std::int32_t& v, bool o = false) { return Get<XMLType::Long>(n, v, o); }
    bool GetShort(std::string_view n, std::int16_t& v, bool o = false) { return Get<XMLType::Short>(n, v, o); }
    bool GetChar(std::string_view n, std::int8_t& v, bool o = false) { return Get<XMLType::Char>(n, v, o); }
    bool GetFloat(std::string_view n, float& v, bool o = false) { return Get<XMLType::Float>(n, v, o); }
    bool GetDouble(std::string_view n, double& v, bool o = false) { return Get<XMLType::Double>(n, v, o); }
    bool GetString(std::string_view n, std::string& v, bool o = false) { return Get<XMLType::String>(n, v, o); }
    bool GetWString(std::string_view n, std::wstring& v, bool o = false) { return Get<XMLType::WString>(n, v, o); }
    bool GetBool(std::string_view n, bool& v, bool o = false) { return Get<XMLType::Bool>(n, v, o); }
    bool GetULong(std::string_view n, std::uint32_t& v, bool o = false) { return Get<XMLType::ULong>(n, v, o); }
    bool GetUShort(std::string_view n, std::uint16_t& v, bool o = false) { return Get<XMLType::UShort>(n, v, o); }
    bool GetUChar(std::string_view n, std::uint8_t& v, bool o = false) { return Get<XMLType::UChar>(n, v, o); }
    bool GetInt(std::string_view n, std::int32_t& v, bool o = false) { return Get<XMLType::Int>(n, v, o); }
    bool GetUInt(std::string_view n, std::uint32_t& v, bool o = false) { return Get<XMLType::UInt>(n, v, o); }
    bool GetInt64(std::string_view n, std::int64_t& v, bool o = false) { return Get<XMLType::Int64>(n, v, o); }
    bool GetUInt64(std::string_view n, std::uint64_t& v, bool o = false) { return Get<XMLType::UInt64>(n, v, o); }

    bool SetLong(std::string_view n, std::int32_t v) { return Set<XMLType::Long>(n, v); }
    bool SetShort(std::string_view n, std::int16_t v) { return Set<XMLType::Short>(n, v); }
    bool SetChar(std::string_view n, std::int8_t v) { return Set<XMLType::Char>(n, v); }
    bool SetFloat(std::string_view n, float v) { return Set<XMLType::Float>(n, v); }
    bool SetDouble(std::string_view n, double v) { return Set<XMLType::Double>(n, v); }
    bool SetString(std::string_view n, const std::string& v) { return Set<XMLType::String>(n, v); }
    bool SetWString(std::string_view n, const std::wstring& v) { return Set<XMLType::WString>(n, v); }
    bool SetBool(std::string_view n, bool v) { return Set<XMLType::Bool>(n, v); }
    bool SetULong(std::string_view n, std::uint32_t v) { return Set<XMLType::ULong>(n, v); }
    bool SetUShort(std::string_view n, std::uint16_t v) { return Set<XMLType::UShort>(n, v); }
    bool SetUChar(std::string_view n, std::uint8_t v) { return Set<XMLType::UChar>(n, v); }
    bool SetInt(std::string_view n, std::int32_t v) { return Set<XMLType::Int>(n, v); }
    bool SetUInt(std::string_view n, std::uint32_t v) { return Set<XMLType::UInt>(n, v); }
    bool SetInt64(std::string_view n, std::int64_t v) { return Set<XMLType::Int64>(n, v); }
    bool SetUInt64(std::string_view n, std::uint64_t v) { return Set<XMLType::UInt64>(n, v); }

    // The vector leaf "btag" of the list loaders and savers, under the name they know.
    template <XMLType T> bool FindTag(std::string_view n) { return OpenVector<T>(n); }
    bool OpenVectorLong(std::string_view n) { return OpenVector<XMLType::Long>(n); }
    bool OpenVectorULong(std::string_view n) { return OpenVector<XMLType::ULong>(n); }
    bool OpenVectorFloat(std::string_view n) { return OpenVector<XMLType::Float>(n); }
    bool OpenVectorBool(std::string_view n) { return OpenVector<XMLType::Bool>(n); }
    void AppendLong(std::int32_t v) { Append<XMLType::Long>(v); }
    void AppendULong(std::uint32_t v) { Append<XMLType::ULong>(v); }
    void AppendFloat(float v) { Append<XMLType::Float>(v); }
    void AppendBool(bool v) { Append<XMLType::Bool>(v); }
    bool PopBool(bool& v) { return PopBack<XMLType::Bool>(v); }

    // A map of names to 32-bit amounts as the element `name`: the ulong "size", then the elements
    // "keys" (string leaves) and "values" (long leaves), both named by position in name order.
    // True only when every leaf was written.
    bool SetStringIntMap(std::string_view name, const std::unordered_map<std::string, std::int32_t>& map);
    // Reads such an element; false (map untouched) when the element, "size" or any key or value
    // is missing. Every element entered is left again.
    bool GetStringIntMap(std::string_view name, std::unordered_map<std::string, std::int32_t>& map);

    // The list element `tag`: the uint "size", then (when not 0) the element "vector" with the
    // string leaves "0" ... "size - 1". False, with `out` emptied, when the element, "size" or any
    // entry is missing; a "size" beyond the entries present is refused before anything is made.
    // Every element entered is left again.
    static bool GetStringVector(std::vector<std::string>& out, XMLDocument& document, std::string_view tag);
    // Writes such an element; true only when every leaf was written.
    static bool SetStringVector(const std::vector<std::string>& list, XMLDocument& document, std::string_view tag);

private:
    XMLNodeMap& CurrentMap() { return m_current ? *m_current : m_tree.Root(); }

    std::deque<XMLNodeMap*> m_entered;
    XML m_tree;
    XMLNodeMap* m_current = nullptr;
    XMLValue* m_foundVector = nullptr;
    bool m_readMode = false;
    std::int32_t m_mode = kClosed;
    std::wstring m_fileName;
    XMLSave m_stream;
};
