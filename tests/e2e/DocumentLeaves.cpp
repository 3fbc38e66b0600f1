/*
 * Turns a saved document's markup into a flat, ordered list of leaves and picks objects, account
 * sums and comparable state out of it. Text usually comes from ReadSavedDocument, passes through
 * ReadDocumentLeaves, and the resulting list is handed to the object lookups or to StateLeaves,
 * whose output FirstDifference compares. SavedAccounts and SavedDeposit take the document text
 * itself. Number lists stay hexadecimal text inside a leaf until SavedIds, SavedLongs or
 * SavedFlags decodes them. The functions share no state, and data that is not found gives an empty
 * result or -1.
 */
#include "DocumentLeaves.h"

#include "TempFolder.h"

#include "base/utils/Compression.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace e2e
{
std::vector<DocumentLeaf> ReadDocumentLeaves(const std::string& text)
{
    std::vector<DocumentLeaf> leaves;
    std::vector<std::string> nodes;
    std::size_t element = 0;
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string::npos)
    {
        const std::size_t end = text.find('>', at);
        if (end == std::string::npos)
        {
            break;
        }
        const std::string tag = text.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag.empty() || tag.front() == '?' || tag.front() == '!')
        {
            continue;
        }
        // Only the closing tags of nodes arrive here, because a leaf's own closing tag is skipped
        // together with the leaf. The name is not compared, so the nesting must be well formed.
        if (tag.front() == '/')
        {
            if (!nodes.empty())
            {
                nodes.pop_back();
            }
            continue;
        }
        // An element is a leaf when the next '<' begins its own closing tag. In
        // "<a><b.f>1</b.f></a>" the tag after "a" is "<b.f>", so "a" becomes a node, while "b.f"
        // gives the leaf "a/b.f" with value "1". "<a></a>" is a leaf with an empty value. The tag
        // is compared whole, so a tag carrying attributes would not match its closing tag.
        const std::size_t next = text.find('<', at);
        const std::string closing = "</" + tag + ">";
        if (next != std::string::npos && text.compare(next, closing.size(), closing) == 0)
        {
            std::string path;
            for (const std::string& node : nodes)
            {
                path += node + "/";
            }
            leaves.push_back({path + tag, text.substr(at, next - at), element});
            at = next + closing.size();
            continue;
        }
        nodes.push_back(tag);
        if (nodes.size() == 3)
        {
            ++element;
        }
    }
    return leaves;
}

std::filesystem::path FindFileBelow(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing; the search just ends
    // with an empty path. The order of directory entries is unspecified, so with several files of
    // that name any one of them may be returned.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    {
        if (it->path().filename() == name)
        {
            return it->path();
        }
    }
    return {};
}

namespace
{
// The saved objects' leaves by the object's element, each by its path below the object.
std::map<std::string, std::map<std::string, std::string>> SavedObjectLeaves(const std::vector<DocumentLeaf>& leaves)
{
    std::map<std::string, std::map<std::string, std::string>> objects;
    for (const DocumentLeaf& leaf : leaves)
    {
        if (!leaf.path.starts_with("objects/"))
        {
            continue;
        }
        // Position 8 is just past "objects/", so this slash ends the object's own node name.
        // "objects/a/translation/x.f" is stored under "objects/a" as "translation/x.f"; a leaf
        // directly under "objects" has no second slash and is left out. Objects sharing a node
        // name would merge into one entry, later values replacing earlier ones.
        const std::size_t slash = leaf.path.find('/', 8);
        if (slash != std::string::npos)
        {
            objects[leaf.path.substr(0, slash)][leaf.path.substr(slash + 1)] = leaf.value;
        }
    }
    return objects;
}
} // namespace

std::map<std::string, std::string> ObjectLeaves(const std::vector<DocumentLeaf>& leaves, const std::string& name,
                                                const std::string& folder)
{
    // The map is ordered by the key's text, not by place in the document, so of several matches
    // the one with the smallest key is returned. The reference is not const because operator[]
    // adds an empty value for a leaf the object lacks.
    for (auto& [prefix, object] : SavedObjectLeaves(leaves))
    {
        if (object["name.st"] == name && object["folder.st"] == folder)
        {
            return object;
        }
    }
    return {};
}

std::map<std::string, std::string> ObjectLeavesNearest(const std::vector<DocumentLeaf>& leaves, const std::string& name,
                                                       const std::string& folder, float x, float y)
{
    std::map<std::string, std::string> nearest;
    double best = -1.0;
    for (auto& [prefix, object] : SavedObjectLeaves(leaves))
    {
        if (object["name.st"] != name || object["folder.st"] != folder)
        {
            continue;
        }
        // A missing coordinate reads as empty text, which strtod turns into 0, so such an object
        // is measured as if it stood at 0 on that axis.
        const double distance = std::hypot(std::strtod(object["translation/x.f"].c_str(), nullptr) - x,
                                           std::strtod(object["translation/y.f"].c_str(), nullptr) - y);
        // A negative best means that nothing has matched yet, as a distance is never negative. On
        // a tie the object met first stays.
        if (best < 0.0 || distance < best)
        {
            best = distance;
            nearest = object;
        }
    }
    return nearest;
}

std::string ReadSavedDocument(const std::filesystem::path& folder, const std::string& name)
{
    const std::filesystem::path saved = FindFileBelow(folder, name);
    if (saved.empty())
    {
        return {};
    }
    const std::string packed = testsupport::ReadFile(saved);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    // A failed unpacking gives the same empty text as a missing file, so callers cannot tell the
    // two apart.
    if (!UnpackIfPacked(bytes))
    {
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}
std::map<std::string, long long> SavedAccounts(const std::string& document, const std::string& list)
{
    std::map<std::string, long long> sums;
    // Only the economy's part is parsed, so lists of the same name elsewhere in the document
    // cannot be picked up. The cut stops before the closing tag, which is added back to keep the
    // nesting balanced.
    const std::size_t from = document.find("<ecosim>");
    const std::size_t to = document.find("</ecosim>", from);
    if (from == std::string::npos || to == std::string::npos)
    {
        return sums;
    }
    std::vector<std::string> types;
    std::string values;
    for (const DocumentLeaf& leaf : ReadDocumentLeaves(document.substr(from, to - from) + "</ecosim>"))
    {
        if (leaf.path.find("accounttypelist/") != std::string::npos && leaf.path.ends_with(".st"))
        {
            types.push_back(leaf.value);
        }
        else if (leaf.path.find(list + "/btag") != std::string::npos)
        {
            values = leaf.value;
        }
    }
    // Signed 32-bit numbers, each written as the hexadecimal text of its little-endian bytes.
    const std::vector<std::uint32_t> words = SavedIds(values);
    // Types and sums are separate lists matched by position, and entries beyond the shorter one
    // are dropped. A type listed twice keeps its last sum.
    for (std::size_t i = 0; i < types.size() && i < words.size(); ++i)
    {
        // The cast to a signed 32-bit number must come before the widening: "feffffff" decodes to
        // 4294967294 and becomes -2 here.
        sums[types[i]] = static_cast<std::int32_t>(words[i]);
    }
    return sums;
}

long long SavedDeposit(const std::string& document)
{
    const std::string tag = "<deposit.ll>";
    const std::size_t at = document.find(tag);
    // strtoll stops at the '<' of the closing tag, so the number needs no cutting out.
    return at == std::string::npos ? -1 : std::strtoll(document.c_str() + at + tag.size(), nullptr, 10);
}
std::vector<std::uint32_t> SavedIds(const std::string& hex)
{
    std::vector<std::uint32_t> ids;
    for (std::size_t at = 0; at + 8 <= hex.size(); at += 8)
    {
        std::uint32_t id = 0;
        // The bytes are taken from last to first because the lowest is written first: "01020000"
        // gives 0x00000201, which is 513. Fewer than eight digits left at the end are ignored, and
        // stoul throws on text that is not hexadecimal.
        for (int byte = 3; byte >= 0; --byte)
        {
            id = id << 8 | static_cast<std::uint32_t>(std::stoul(hex.substr(at + 2 * byte, 2), nullptr, 16));
        }
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::int32_t> SavedLongs(const std::string& hex)
{
    std::vector<std::int32_t> numbers;
    for (const std::uint32_t word : SavedIds(hex))
    {
        numbers.push_back(static_cast<std::int32_t>(word));
    }
    return numbers;
}

std::vector<bool> SavedFlags(const std::string& hex)
{
    std::vector<bool> flags;
    for (std::size_t at = 0; at + 2 <= hex.size(); at += 2)
    {
        // Any byte other than zero counts as set: "00ff01" gives false, true, true.
        flags.push_back(std::stoul(hex.substr(at, 2), nullptr, 16) != 0);
    }
    return flags;
}

std::vector<std::string> StateLeaves(const std::vector<DocumentLeaf>& leaves)
{
    // The camera's elements are gathered in a pass of their own, since leaves that come before the
    // "folder.st" leaf of the same element must be left out too.
    std::set<std::size_t> cameras;
    for (const DocumentLeaf& leaf : leaves)
    {
        if (leaf.path.ends_with("folder.st") && leaf.value == "camera")
        {
            cameras.insert(leaf.element);
        }
    }
    std::vector<std::string> state;
    for (const DocumentLeaf& leaf : leaves)
    {
        if (leaf.path == "levelname.wst" || leaf.path.ends_with("/movetime.f") ||
            leaf.path.ends_with("/navigationdelay.f") || (leaf.element != 0 && cameras.count(leaf.element) != 0))
        {
            continue;
        }
        state.push_back(leaf.path + "=" + leaf.value);
    }
    return state;
}

std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    {
        if (a[i] != b[i])
        {
            return "leaf " + std::to_string(i) + ": " + a[i] + " / " + b[i];
        }
    }
    // Reached only when the shared length is equal, so a longer list is reported only if the
    // shorter one is its exact beginning.
    return a.size() == b.size() ? "none" : "one state has more leaves";
}

} // namespace e2e
