#include "DocumentLeaves.h"

#include "TempFolder.h"

#include "base/utils/Compression.h"

#include <cstdint>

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
        if (tag.front() == '/')
        {
            if (!nodes.empty())
            {
                nodes.pop_back();
            }
            continue;
        }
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

std::string ReadSavedDocumentBelow(const std::filesystem::path& folder, const std::string& name)
{
    const std::filesystem::path saved = FindFileBelow(folder, name);
    if (saved.empty())
    {
        return {};
    }
    const std::string packed = testsupport::ReadFile(saved);
    std::vector<std::uint8_t> bytes(packed.begin(), packed.end());
    return UnpackIfPacked(bytes) ? std::string(bytes.begin(), bytes.end()) : std::string();
}
} // namespace e2e
