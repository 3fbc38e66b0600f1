/*
 * Stores a list of strings as an element with a "size" leaf and, unless the list is empty, a
 * "vector" child whose leaves are named by position. For {"a", "b"} that is size 2, then "0" = a
 * and "1" = b. The writer and the reader must agree on these names.
 */
#include "base/utils/XMLDocument.h"
#include "base/utils/XMLEnteredElement.h"

#include <string>
#include <vector>

bool XMLDocument::GetStringVector(std::vector<std::string>& out, XMLDocument& document, std::string_view tag)
{
    out.clear();
    XMLEnteredElement element(document, tag, true);
    if (!element)
    {
        return false;
    }
    std::uint32_t size = 0;
    if (!document.GetUInt("size", size, true))
    {
        return false;
    }
    if (size == 0)
    {
        return true;
    }
    XMLEnteredElement vector(document, "vector", true);
    // A damaged "size" must not size the list: the entries present bound it.
    if (!vector || size > document.CurrentElementSize())
    {
        return false;
    }
    out.resize(size);
    for (std::uint32_t i = 0; i < size; ++i)
    {
        if (!document.GetString(std::to_string(i), out[i], true))
        {
            // A missing leaf voids the whole list, so the caller does not see a half-filled one.
            out.clear();
            return false;
        }
    }
    return true;
}

bool XMLDocument::SetStringVector(const std::vector<std::string>& list, XMLDocument& document, std::string_view tag)
{
    XMLEnteredElement element(document, tag, false);
    if (!element)
    {
        return false;
    }
    bool ok = document.SetUInt("size", static_cast<std::uint32_t>(list.size()));
    // The reader returns at size 0 before it looks for "vector", so an empty list needs none.
    if (ok && !list.empty())
    {
        XMLEnteredElement vector(document, "vector", false);
        ok = static_cast<bool>(vector);
        for (std::size_t i = 0; ok && i < list.size(); ++i)
        {
            ok = document.SetString(std::to_string(i), list[i]);
        }
    }
    return ok;
}
