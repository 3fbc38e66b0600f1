#include "base/utils/XML.h"

#include "base/utils/Compression.h"
#include "base/utils/File.h"
#include "base/utils/LogFormat.h"
#include "base/utils/SafeSave.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLBytes.h"
#include "base/utils/XMLLeaf.h"
#include "platform/win32/LargeMemory.h"
#include "platform/win32/MappedFile.h"
#include "platform/win32/SafeFileWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
// A text that grows to megabytes, in large memory (see DocumentBytes).
class LargeText
{
public:
    // Room for the expected size is set aside at once; only what is written is touched.
    explicit LargeText(std::size_t expected) { Grow(expected); }
    ~LargeText() { Release(); }
    LargeText(const LargeText&) = delete;
    LargeText& operator=(const LargeText&) = delete;

    void Append(std::string_view more)
    {
        if (more.size() > m_capacity - m_size)
        {
            Grow(std::max(2 * m_capacity, m_size + more.size()));
        }
        std::memcpy(m_data + m_size, more.data(), more.size());
        m_size += more.size();
    }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void Grow(std::size_t capacity)
    {
        capacity = std::max(capacity, win32::kLargeMemoryAlignment);
        auto* data = static_cast<char*>(win32::AllocateLargeMemory(capacity));
        const bool large = data != nullptr;
        if (!large)
        {
            data = new char[capacity];
        }
        if (m_size > 0)
        {
            std::memcpy(data, m_data, m_size);
        }
        const std::size_t size = m_size;
        Release();
        m_data = data;
        m_size = size;
        m_capacity = capacity;
        m_large = large;
    }
    void Release()
    {
        if (m_large)
        {
            win32::FreeLargeMemory(m_data, m_capacity);
        }
        else
        {
            delete[] m_data;
        }
        m_data = nullptr;
        m_size = m_capacity = 0;
    }

    char* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    bool m_large = false;
};

// Where the writer's text goes: kept in one string, or handed on a chunk at a time to a large
// text or straight to the file.
struct TextSink
{
    static constexpr std::size_t kChunk = 256 * 1024;

    std::string text;
    LargeText* whole = nullptr;
    win32::SafeFileWriter* file = nullptr;
    bool ok = true;

    void LineDone()
    {
        if ((whole || file) && text.size() >= kChunk)
        {
            Flush();
        }
    }
    void Flush()
    {
        if (whole)
        {
            whole->Append(text);
        }
        else if (file)
        {
            ok = file->Write(text.data(), text.size()) && ok;
        }
        text.clear();
    }
};

void WriteNodes(TextSink& sink, XMLNodeMap& map, std::size_t depth, bool release)
{
    std::string& out = sink.text;
    for (auto it = map.begin(); it != map.end();)
    {
        out.append(depth, ' ');
        if (XMLNodeMap* children = it->value.Children())
        {
            out.push_back('<');
            out += it->Name();
            out += ">\n";
            sink.LineDone();
            WriteNodes(sink, *children, depth + 1, release);
            out.append(depth, ' ');
            out += "</";
            out += it->Name();
            out += ">\n";
        }
        else
        {
            XML::WriteLeaf(it->value, out, it->Name());
        }
        sink.LineDone();
        it = release ? map.erase(it) : std::next(it);
    }
}

// Makes the value an empty element whose map takes its entries where its parent's come from.
XMLNodeMap* MakeElement(XMLValue& value, XMLNodePool* pool)
{
    value.type = XMLType::Element;
    value.isVector = false;
    return value.SetChildren(MakeXMLChildMap(pool));
}

// Moves what a freshly read tree holds into the document: new names are taken over, elements
// of the same name are merged, a leaf replaces an earlier one.
void MergeInto(XMLNodeMap& target, XMLNodeMap&& source)
{
    if (target.empty() && target.Pool() == source.Pool())
    {
        target = std::move(source);
        return;
    }
    for (XMLNodeEntry& entry : source)
    {
        const auto [found, added] = target.emplace(entry.Name());
        if (added)
        {
            found->value = std::move(entry.value);
            continue;
        }
        XMLNodeMap* mine = found->value.Children();
        XMLNodeMap* theirs = entry.value.Children();
        if (mine && theirs)
        {
            MergeInto(*mine, std::move(*theirs));
        }
        else if (!mine && !theirs)
        {
            found->value = std::move(entry.value);
        }
    }
}

// Lower-cases size bytes from one place to another (the same place or one that does not
// overlap), sixteen bytes at a time where the compiler has vectors for it.
void LowerCaseBytes(const char* from, char* to, std::size_t size)
{
    using Bytes = unsigned char __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + sizeof(Bytes) <= size; i += sizeof(Bytes))
    {
        Bytes bytes;
        std::memcpy(&bytes, from + i, sizeof(bytes));
        const Bytes upper = reinterpret_cast<Bytes>((bytes >= 'A') & (bytes <= 'Z'));
        bytes |= upper & 0x20;
        std::memcpy(to + i, &bytes, sizeof(bytes));
    }
    for (; i < size; ++i)
    {
        const char ch = from[i];
        to[i] = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    }
}

void LowerCase(char* text, std::size_t size)
{
    LowerCaseBytes(text, text, size);
}

// Lowers the text in place, writing only the blocks that hold an upper-case letter: the pages
// of a mapped file that need no change stay the file cache's and cost no memory.
void LowerCaseWhereUpper(char* text, std::size_t size)
{
    using Bytes = unsigned char __attribute__((vector_size(16)));
    std::size_t i = 0;
    for (; i + sizeof(Bytes) <= size; i += sizeof(Bytes))
    {
        Bytes bytes;
        std::memcpy(&bytes, text + i, sizeof(bytes));
        const Bytes upper = reinterpret_cast<Bytes>((bytes >= 'A') & (bytes <= 'Z'));
        std::uint64_t halves[2];
        std::memcpy(halves, &upper, sizeof(halves));
        if ((halves[0] | halves[1]) != 0)
        {
            bytes |= upper & 0x20;
            std::memcpy(text + i, &bytes, sizeof(bytes));
        }
    }
    for (; i < size; ++i)
    {
        const char ch = text[i];
        if (ch >= 'A' && ch <= 'Z')
        {
            text[i] = static_cast<char>(ch - 'A' + 'a');
        }
    }
}

constexpr std::size_t kNoPosition = std::string_view::npos;

struct Tag
{
    std::size_t begin = 0;
    std::size_t end = 0;             // one past '>'
    bool hasSlash = false;           // a '/' anywhere in the tag
    std::size_t point = kNoPosition; // the first '.' of the tag, from its '<'
};

// What the tag scan stops at.
enum TagByte : unsigned char
{
    kPlainByte,
    kTagEnd,
    kSlash,
    kPoint,
};

constexpr auto kTagBytes = []
{
    std::array<unsigned char, 256> kinds{};
    kinds['>'] = kTagEnd;
    kinds['/'] = kSlash;
    kinds['.'] = kPoint;
    return kinds;
}();

std::size_t FindOpen(std::string_view text, std::size_t position)
{
    if (position >= text.size())
    {
        return text.size();
    }
    const void* open = std::memchr(text.data() + position, '<', text.size() - position);
    return open ? static_cast<std::size_t>(static_cast<const char*>(open) - text.data()) : text.size();
}

// The tag whose '<' is at the position: up to the first '>' after it, noting what the reader
// asks of the tag on the way.
bool ScanTag(std::string_view text, std::size_t open, Tag& tag)
{
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    tag.begin = open;
    tag.hasSlash = false;
    tag.point = kNoPosition;
    for (std::size_t at = open + 1; at < size; ++at)
    {
        switch (kTagBytes[data[at]])
        {
        case kPlainByte:
            break;
        case kTagEnd:
            tag.end = at + 1;
            return true;
        case kSlash:
            tag.hasSlash = true;
            break;
        default:
            if (tag.point == kNoPosition)
            {
                tag.point = at - open;
            }
            break;
        }
    }
    return false;
}

// The next "<...>" from the position on: the first '<', then the first '>' after it.
bool NextTag(std::string_view text, std::size_t position, Tag& tag)
{
    const std::size_t open = FindOpen(text, position);
    return open < text.size() && ScanTag(text, open, tag);
}

bool IsClosingTagOf(std::string_view tag, std::string_view name)
{
    return tag.size() == name.size() + 3 && tag[0] == '<' && tag[1] == '/' &&
           SameXMLBytes(tag.data() + 2, name.data(), name.size()) && tag.back() == '>';
}

bool HasContent(std::string_view text)
{
    for (char ch : text)
    {
        if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n' && ch != '\0')
        {
            return true;
        }
    }
    return false;
}

std::wstring Describe(const char* what, std::string_view tag, std::size_t offset)
{
    std::string text = what;
    text += " '";
    text.append(tag.substr(0, 64));
    text += "' at byte ";
    text += std::to_string(offset);
    return ToWide(text);
}
// A file's bytes: in large memory when there are megabytes of them, so a fresh process touches
// them at the cost of a few huge pages.
class DocumentBytes
{
public:
    static constexpr std::size_t kLargeFrom = 1024 * 1024;

    explicit DocumentBytes(std::size_t size) : m_size(size)
    {
        if (size >= kLargeFrom)
        {
            m_large = static_cast<std::uint8_t*>(win32::AllocateLargeMemory(size));
        }
        if (!m_large)
        {
            m_small.resize(size);
        }
    }
    ~DocumentBytes() { win32::FreeLargeMemory(m_large, m_size); }
    DocumentBytes(const DocumentBytes&) = delete;
    DocumentBytes& operator=(const DocumentBytes&) = delete;

    std::uint8_t* data() { return m_large ? m_large : m_small.data(); }
    std::size_t size() const { return m_size; }

private:
    std::size_t m_size;
    std::uint8_t* m_large = nullptr;
    std::vector<std::uint8_t> m_small;
};
} // namespace

XML::~XML()
{
    m_root.clear();
}

void XML::Clear(XMLNodeMap& map)
{
    map.clear();
}

void XML::Clear()
{
    m_root.clear();
    m_pool.Reset();
}

XMLNodeMap* XML::FindChildElement(XMLNodeMap* parent, std::string_view name, bool optional)
{
    XMLNodeMap& map = MapOf(parent);
    const auto found = map.find(name);
    if (found == map.end())
    {
        if (!optional)
        {
            LogConsoleFormat(LOGSOURCE(), L"xml-tag # not found", std::string(name));
        }
        return nullptr;
    }
    return found->value.Children();
}

XMLNodeMap* XML::CreateChildElement(std::string_view name, XMLNodeMap* parent)
{
    XMLNodeMap& map = MapOf(parent);
    const auto [entry, added] = map.emplace(name);
    return added ? MakeElement(entry->value, map.Pool()) : nullptr;
}

template <XMLType T>
XMLNodeMap* XML::NodeGet(XMLNodeMap* parent, std::string_view name, XMLValueOf<T>& out, bool optional)
{
    XMLNodeMap& map = MapOf(parent);
    const auto found = map.find(name);
    if (found == map.end())
    {
        if (!optional)
        {
            LogConsoleFormat(LOGSOURCE(), L"xml-tag # not found", std::string(name));
        }
        return nullptr;
    }
    if (found->value.type != T || found->value.isVector)
    {
        return nullptr;
    }
    out = LoadScalar<T>(found->value);
    return &map;
}

template <XMLType T> XMLNodeMap* XML::NodeSet(std::string_view name, const XMLValueOf<T>& value, XMLNodeMap* parent)
{
    XMLNodeMap& map = MapOf(parent);
    const auto [entry, added] = map.emplace(name);
    if (!added && entry->value.Children())
    {
        XML::Clear(*entry->value.Children());
    }
    StoreScalar<T>(entry->value, value, map.Pool());
    return &map;
}

template <XMLType T> XMLValue* XML::NewVector(XMLNodeMap* parent, std::string_view name)
{
    XMLNodeMap& map = MapOf(parent);
    if (map.find(name) != map.end())
    {
        LogConsoleFormat(LOGSOURCE(), L"xml-tag # not found", std::string(name));
        return nullptr;
    }
    if (XMLVectorElementSize(T) == 0)
    {
        LogErrorFormat(LOGSOURCE(), false, L"Nicht implementiert!");
        return nullptr;
    }
    XMLValue& value = map.emplace(name).first->value;
    value.type = T;
    value.isVector = true;
    value.SetElements(map.Pool());
    return &value;
}

#define MENAGERIE_INSTANTIATE(T)                                                                                       \
    template XMLNodeMap* XML::NodeGet<XMLType::T>(XMLNodeMap*, std::string_view, XMLValueOf<XMLType::T>&, bool);       \
    template XMLNodeMap* XML::NodeSet<XMLType::T>(std::string_view, const XMLValueOf<XMLType::T>&, XMLNodeMap*);       \
    template XMLValue* XML::NewVector<XMLType::T>(XMLNodeMap*, std::string_view);
MENAGERIE_XML_VALUE_TYPES(MENAGERIE_INSTANTIATE)
#undef MENAGERIE_INSTANTIATE

bool XML::ReadText(std::string_view text, std::wstring* reason)
{
    // One pass makes the lower-cased copy, in large memory when the text is long.
    DocumentBytes bytes(text.size());
    char* lowered = reinterpret_cast<char*>(bytes.data());
    LowerCaseBytes(text.data(), lowered, text.size());
    return ParseLowered(std::string_view(lowered, text.size()), reason);
}

bool XML::ParseLowered(std::string_view all, std::wstring* reason)
{
    auto fail = [reason](std::wstring why)
    {
        if (reason)
        {
            *reason = std::move(why);
        }
        return false;
    };

    XMLNodeMap parsed(&m_pool);
    struct Frame
    {
        XMLNodeMap* map;
        std::string_view name;
    };
    std::vector<Frame> stack{{&parsed, {}}};
    // Children of an element whose name a leaf already holds have nowhere to go; they are read
    // into a scratch map and dropped.
    std::vector<XMLChildMap> scratch;
    std::size_t position = 0;
    bool sawTag = false;
    // The tag after an element's opening tag is found once, and taken as the next one.
    Tag ahead;
    bool haveAhead = false;
    while (true)
    {
        Tag first;
        if (haveAhead)
        {
            first = ahead;
            haveAhead = false;
        }
        else if (!NextTag(all, position, first))
        {
            if (stack.size() > 1)
            {
                return fail(Describe("text ends inside element", stack.back().name, all.size()));
            }
            if (!sawTag && HasContent(all))
            {
                return fail(L"no XML content");
            }
            break;
        }
        sawTag = true;
        const std::string_view opening = all.substr(first.begin, first.end - first.begin);
        if (first.hasSlash)
        {
            if (stack.size() == 1)
            {
                return fail(Describe("closing tag without element", opening, first.begin));
            }
            if (!IsClosingTagOf(opening, stack.back().name))
            {
                return fail(Describe("closing tag does not match its element", opening, first.begin));
            }
            stack.pop_back();
            position = first.end;
            continue;
        }
        const std::string_view content = opening.substr(1, opening.size() - 2);
        // A leaf's closing tag is its opening tag with a '/': the content holds no '>', so the
        // first '>' after "</" + content is the one right after it.
        const std::size_t secondOpen = FindOpen(all, first.end);
        if (secondOpen >= all.size())
        {
            return fail(Describe("text ends inside", opening, first.begin));
        }
        XMLNodeMap& map = *stack.back().map;
        if (IsClosingTagOf(all.substr(secondOpen, content.size() + 3), content))
        {
            position = secondOpen + content.size() + 3;
            const std::size_t point = first.point == kNoPosition ? kNoPosition : first.point - 1;
            const std::string_view name = content.substr(0, point);
            std::string_view code = point == std::string_view::npos ? content : content.substr(point + 1);
            const bool isVector = !code.empty() && code[0] == 'v';
            if (isVector)
            {
                code.remove_prefix(1);
            }
            const XMLType type = XMLTypeFromCodeText(code);
            if (type == XMLType::None)
            {
                // An element without children reads as a leaf without a code and vanishes.
                if (point != std::string_view::npos)
                {
                    LogConsoleFormat(LOGSOURCE(), L"xml-tag # has an unknown type code and is skipped",
                                     std::string(content));
                }
                continue;
            }
            ReadLeaf(map, all.substr(first.end, secondOpen - first.end), content, name, type, isVector);
            continue;
        }
        Tag second;
        if (!ScanTag(all, secondOpen, second))
        {
            return fail(Describe("text ends inside", opening, first.begin));
        }
        if (stack.size() > kMaxDepth)
        {
            return fail(Describe("elements nested too deeply at", opening, first.begin));
        }
        XMLNodeMap* child = nullptr;
        const auto [found, added] = map.emplace(content);
        if (added)
        {
            child = MakeElement(found->value, map.Pool());
        }
        else if (!(child = found->value.Children()))
        {
            scratch.push_back(MakeXMLChildMap(&m_pool));
            child = scratch.back().get();
        }
        stack.push_back({child, content});
        position = first.end;
        ahead = second;
        haveAhead = true;
    }
    MergeInto(m_root, std::move(parsed));
    return true;
}

void XML::ReadLeaf(XMLNodeMap& parent, std::string_view valueText, std::string_view tag, std::string_view name,
                   XMLType type, bool isVector)
{
    if (isVector && type == XMLType::WString)
    {
        // Lists of wide texts are never written, so one in a file is damage or a hand edit: an
        // error line would end the game over a file, so the leaf is skipped with a console line.
        LogConsoleFormat(LOGSOURCE(), L"Nicht implementiert! xml-tag # is skipped", std::string(tag));
        return;
    }
    if (isVector && type == XMLType::String)
    {
        return;
    }
    XMLValue value;
    if (!ParseLeafValue(type, isVector, valueText, value, parent.Pool()))
    {
        LogConsoleFormat(LOGSOURCE(), L"xml-tag # holds no readable value and is skipped", std::string(tag));
        return;
    }
    const auto [found, added] = parent.emplace(name);
    if (added)
    {
        found->value = std::move(value);
    }
    else if (isVector)
    {
        LogConsoleFormat(LOGSOURCE(), L"xml-tag # not found", std::string(name));
    }
    else if (!found->value.Children())
    {
        found->value = std::move(value);
    }
}

bool XML::Read(const std::wstring& fileName)
{
    // A mapped file is lowered in place, page by page only where a letter changes, so a document
    // written by the game (all lower case) is parsed straight from the system's file cache.
    // Where the file cannot be mapped its bytes are read into memory of their own (large memory
    // when they are many, see DocumentBytes); what the reader refuses and logs is the same.
    win32::MappedFile mapped(fileName);
    if (mapped.IsOpen() && mapped.size() <= static_cast<std::size_t>(INT32_MAX))
    {
        return ReadBytes(fileName, mapped.data(), mapped.size());
    }
    File file(fileName, File::kRead, 0);
    if (!file.IsOpen())
    {
        return false; // a missing file is the caller's business: many files are optional
    }
    const std::int32_t fileSize = file.GetSize();
    DocumentBytes bytes(static_cast<std::size_t>(std::max(fileSize, 0)));
    if (bytes.size() > 0 && file.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size())
    {
        return false;
    }
    return ReadBytes(fileName, bytes.data(), bytes.size());
}

bool XML::ReadBytes(const std::wstring& fileName, std::uint8_t* bytes, std::size_t size)
{
    std::wstring reason;
    if (HasCompressionTag(bytes, size))
    {
        Compression compression;
        if (!compression.Decompress(static_cast<std::uint32_t>(size - 4), bytes + 4))
        {
            LogConsoleFormat(LOGSOURCE(), L"XML file \"#\" refused: #", fileName, compression.GetError());
            return false;
        }
        std::vector<std::uint8_t>& unpacked = compression.Buffer();
        char* text = reinterpret_cast<char*>(unpacked.data());
        LowerCase(text, unpacked.size());
        if (!ParseLowered(std::string_view(text, unpacked.size()), &reason))
        {
            LogConsoleFormat(LOGSOURCE(), L"XML file \"#\" refused: #", fileName, reason);
            return false;
        }
        return true;
    }
    std::size_t length = size;
    if (length > 0)
    {
        if (const void* zero = std::memchr(bytes, 0, length))
        {
            length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes);
        }
    }
    char* text = reinterpret_cast<char*>(bytes);
    LowerCaseWhereUpper(text, length);
    if (!ParseLowered(std::string_view(text, length), &reason))
    {
        LogConsoleFormat(LOGSOURCE(), L"XML file \"#\" refused: #", fileName, reason);
        return false;
    }
    return true;
}

std::string XML::WriteText()
{
    TextSink sink;
    WriteNodes(sink, m_root, 0, releaseWhileWriting);
    return std::move(sink.text);
}

bool XML::Write(const std::wstring& fileName)
{
    TextSink sink;
    if (compress)
    {
        // Lines are some thirty bytes; twice that per entry or map leaves room for long names.
        constexpr std::size_t kBytesPerBlock = 64;
        LargeText text(m_pool.LiveBlocks() * kBytesPerBlock);
        sink.whole = &text;
        sink.text.reserve(TextSink::kChunk + 4096);
        WriteNodes(sink, m_root, 0, releaseWhileWriting);
        sink.Flush();
        Compression compression;
        if (!compression.Compress(static_cast<std::uint32_t>(text.size()),
                                  reinterpret_cast<const std::uint8_t*>(text.data())))
        {
            LogConsoleFormat(LOGSOURCE(), L"Compression Failt: '#'", fileName);
            return false;
        }
        if (!WriteFileSafely(fileName, "COMP", 4, compression.GetBuffer(), compression.GetSize()))
        {
            LogConsoleFormat(LOGSOURCE(), L"File \"#\" cannot be opened to write", fileName);
            return false;
        }
        return true;
    }
    // Plain text goes to the file as it is made.
    win32::SafeFileWriter file(fileName);
    sink.file = &file;
    if (file.Open(true))
    {
        sink.text.reserve(TextSink::kChunk + 4096);
        WriteNodes(sink, m_root, 0, releaseWhileWriting);
        sink.Flush();
        sink.ok = sink.ok && file.Commit();
    }
    else
    {
        sink.ok = false;
        if (releaseWhileWriting)
        {
            m_root.clear(); // as when the whole text was made before the file failed to open
        }
    }
    if (!sink.ok)
    {
        LogConsoleFormat(LOGSOURCE(), L"File \"#\" cannot be opened to write", fileName);
        return false;
    }
    return true;
}
