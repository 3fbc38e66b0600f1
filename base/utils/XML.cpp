#include "base/utils/XML.h"

#include "base/utils/Compression.h"
#include "base/utils/LogFormat.h"
#include "base/utils/SafeSave.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLLeaf.h"

#include <vector>

namespace
{
void WriteNodes(std::string& out, XMLNodeMap& map, std::size_t depth, bool release)
{
    for (auto it = map.begin(); it != map.end();)
    {
        out.append(depth, ' ');
        if (XMLNodeMap* children = it->second.Children())
        {
            out.push_back('<');
            out += it->first;
            out += ">\n";
            WriteNodes(out, *children, depth + 1, release);
            out.append(depth, ' ');
            out += "</";
            out += it->first;
            out += ">\n";
        }
        else
        {
            AppendLeafLine(out, it->first, it->second);
        }
        it = release ? map.erase(it) : std::next(it);
    }
}

// Moves what a freshly read tree holds into the document: new names are taken over, elements
// of the same name are merged, a leaf replaces an earlier one.
void MergeInto(XMLNodeMap& target, XMLNodeMap&& source)
{
    for (auto& [name, value] : source)
    {
        auto found = target.find(name);
        if (found == target.end())
        {
            target.emplace(name, std::move(value));
            continue;
        }
        XMLNodeMap* mine = found->second.Children();
        XMLNodeMap* theirs = value.Children();
        if (mine && theirs)
        {
            MergeInto(*mine, std::move(*theirs));
        }
        else if (!mine && !theirs)
        {
            found->second = std::move(value);
        }
    }
}

// Releases a tree without recursing through the call stack.
void ReleaseTree(XMLNodeMap& map)
{
    std::vector<std::unique_ptr<XMLNodeMap>> pending;
    auto collect = [&pending](XMLNodeMap& from)
    {
        for (auto& [name, value] : from)
        {
            if (auto* children = std::get_if<std::unique_ptr<XMLNodeMap>>(&value.data))
            {
                if (*children)
                {
                    pending.push_back(std::move(*children));
                }
            }
        }
        from.clear();
    };
    collect(map);
    while (!pending.empty())
    {
        std::unique_ptr<XMLNodeMap> next = std::move(pending.back());
        pending.pop_back();
        collect(*next);
    }
}

struct Tag
{
    std::size_t begin = 0;
    std::size_t end = 0; // one past '>'
};

bool NextTag(const std::string& text, std::size_t position, Tag& tag)
{
    const std::size_t open = text.find('<', position);
    if (open == std::string::npos)
    {
        return false;
    }
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string::npos)
    {
        return false;
    }
    tag = {open, close + 1};
    return true;
}

bool IsClosingTagOf(std::string_view tag, std::string_view name)
{
    return tag.size() == name.size() + 3 && tag[0] == '<' && tag[1] == '/' && tag.substr(2, name.size()) == name &&
           tag.back() == '>';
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
} // namespace

XML::~XML()
{
    ReleaseTree(m_root);
}

void XML::Clear(XMLNodeMap& map)
{
    ReleaseTree(map);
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
    return found->second.Children();
}

XMLNodeMap* XML::CreateChildElement(std::string_view name, XMLNodeMap* parent)
{
    XMLNodeMap& map = MapOf(parent);
    if (map.find(name) != map.end())
    {
        return nullptr;
    }
    XMLValue value;
    value.type = XMLType::Element;
    auto children = std::make_unique<XMLNodeMap>();
    XMLNodeMap* result = children.get();
    value.data = std::move(children);
    map.emplace(std::string(name), std::move(value));
    return result;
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
    if (found->second.type != T || found->second.isVector)
    {
        return nullptr;
    }
    out = LoadScalar<T>(found->second);
    return &map;
}

template <XMLType T> XMLNodeMap* XML::NodeSet(std::string_view name, const XMLValueOf<T>& value, XMLNodeMap* parent)
{
    XMLNodeMap& map = MapOf(parent);
    auto found = map.find(name);
    if (found == map.end())
    {
        found = map.emplace(std::string(name), XMLValue()).first;
    }
    else if (found->second.Children())
    {
        XML::Clear(*found->second.Children());
    }
    StoreScalar<T>(found->second, value);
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
    XMLValue value;
    value.type = T;
    value.isVector = true;
    value.data = std::vector<std::uint8_t>();
    return &map.emplace(std::string(name), std::move(value)).first->second;
}

#define MENAGERIE_INSTANTIATE(T)                                                                                       \
    template XMLNodeMap* XML::NodeGet<XMLType::T>(XMLNodeMap*, std::string_view, XMLValueOf<XMLType::T>&, bool);       \
    template XMLNodeMap* XML::NodeSet<XMLType::T>(std::string_view, const XMLValueOf<XMLType::T>&, XMLNodeMap*);       \
    template XMLValue* XML::NewVector<XMLType::T>(XMLNodeMap*, std::string_view);
MENAGERIE_XML_VALUE_TYPES(MENAGERIE_INSTANTIATE)
#undef MENAGERIE_INSTANTIATE

bool XML::ReadText(std::string text, std::wstring* reason)
{
    for (char& ch : text)
    {
        if (ch >= 'A' && ch <= 'Z')
        {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    auto fail = [reason](std::wstring why)
    {
        if (reason)
        {
            *reason = std::move(why);
        }
        return false;
    };

    XMLNodeMap parsed;
    struct Frame
    {
        XMLNodeMap* map;
        std::string_view name;
    };
    std::vector<Frame> stack{{&parsed, {}}};
    // Children of an element whose name a leaf already holds have nowhere to go; they are read
    // into a scratch map and dropped.
    std::vector<std::unique_ptr<XMLNodeMap>> scratch;
    std::size_t position = 0;
    bool sawTag = false;
    const std::string_view all(text);
    while (true)
    {
        Tag first;
        if (!NextTag(text, position, first))
        {
            if (stack.size() > 1)
            {
                return fail(Describe("text ends inside element", stack.back().name, text.size()));
            }
            if (!sawTag && HasContent(all))
            {
                return fail(L"no XML content");
            }
            break;
        }
        sawTag = true;
        const std::string_view opening = all.substr(first.begin, first.end - first.begin);
        if (opening.find('/') != std::string_view::npos)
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
        Tag second;
        if (!NextTag(text, first.end, second))
        {
            return fail(Describe("text ends inside", opening, first.begin));
        }
        const std::string_view following = all.substr(second.begin, second.end - second.begin);
        XMLNodeMap& map = *stack.back().map;
        if (IsClosingTagOf(following, content))
        {
            position = second.end;
            const std::size_t point = content.find('.');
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
            const std::string_view valueText = all.substr(first.end, second.begin - first.end);
            if (isVector && type == XMLType::WString)
            {
                LogErrorFormat(LOGSOURCE(), false, L"Nicht implementiert!");
                continue;
            }
            if (isVector && type == XMLType::String)
            {
                continue;
            }
            XMLValue value;
            if (!ParseLeafValue(type, isVector, valueText, value))
            {
                LogConsoleFormat(LOGSOURCE(), L"xml-tag # holds no readable value and is skipped",
                                 std::string(content));
                continue;
            }
            auto found = map.find(name);
            if (found == map.end())
            {
                map.emplace(std::string(name), std::move(value));
            }
            else if (isVector)
            {
                LogConsoleFormat(LOGSOURCE(), L"xml-tag # not found", std::string(name));
            }
            else if (!found->second.Children())
            {
                found->second = std::move(value);
            }
            continue;
        }
        if (stack.size() > kMaxDepth)
        {
            return fail(Describe("elements nested too deeply at", opening, first.begin));
        }
        XMLNodeMap* child = nullptr;
        auto found = map.find(content);
        if (found == map.end())
        {
            child = CreateChildElement(content, &map);
        }
        else if (!(child = found->second.Children()))
        {
            scratch.push_back(std::make_unique<XMLNodeMap>());
            child = scratch.back().get();
        }
        stack.push_back({child, content});
        position = first.end;
    }
    MergeInto(m_root, std::move(parsed));
    ReleaseTree(parsed);
    for (auto& map : scratch)
    {
        ReleaseTree(*map);
    }
    return true;
}

bool XML::Read(const std::wstring& fileName)
{
    std::vector<std::uint8_t> bytes;
    std::wstring reason;
    bool packed = false;
    if (!ReadPackedOrPlainFile(fileName, bytes, false, &reason, &packed))
    {
        // A missing file is the caller's business (many files are optional); damage is logged.
        if (packed)
        {
            LogConsoleFormat(LOGSOURCE(), L"XML file \"#\" refused: #", fileName, reason);
        }
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    if (!packed)
    {
        const std::size_t zero = text.find('\0');
        if (zero != std::string::npos)
        {
            text.resize(zero);
        }
    }
    if (!ReadText(std::move(text), &reason))
    {
        LogConsoleFormat(LOGSOURCE(), L"XML file \"#\" refused: #", fileName, reason);
        return false;
    }
    return true;
}

std::string XML::WriteText()
{
    std::string out;
    WriteNodes(out, m_root, 0, releaseWhileWriting);
    return out;
}

bool XML::Write(const std::wstring& fileName)
{
    const std::string text = WriteText();
    if (compress)
    {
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
    if (!WriteFileSafely(fileName, nullptr, 0, text.data(), text.size()))
    {
        LogConsoleFormat(LOGSOURCE(), L"File \"#\" cannot be opened to write", fileName);
        return false;
    }
    return true;
}
