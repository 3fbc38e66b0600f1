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
            out.clear();
            return false;
        }
    }
    return true;
}
