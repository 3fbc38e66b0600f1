/*
 * Turns the parallel lists of a guest book object into display lines, last list position first,
 * and averages their satisfaction. Bar values are clamped to 0 to 1, while the average is summed
 * from the raw values and clamped once at the end.
 */
#include "game/screens/GuiStatisticGuestBookLines.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

#include <algorithm>

namespace
{
float GuestBookClampBar(float value)
{
    // A NaN fails both comparisons and so becomes 0.
    if (value >= 1.0f)
    {
        return 1.0f;
    }
    return value > 0.0f ? value : 0.0f;
}
} // namespace

bool GuiStatisticReadGuestBook(GameObject& book, GuiGuestBookContent& content)
{
    if (!book.HasULong(BLOGSIZE))
    {
        return false;
    }
    content = GuiGuestBookContent{};
    const std::vector<std::string>* labels =
        book.HasStringList(BLOGTEXTLABELLIST) ? book.StringListAt(BLOGTEXTLABELLIST) : nullptr;
    const std::vector<std::wstring>* authors =
        book.HasWStringList(BLOGAUTHORLIST) ? book.WStringListAt(BLOGAUTHORLIST) : nullptr;
    const std::vector<float>* satisfactions =
        book.HasFloatList(BLOGSATISFACTIONLIST) ? book.FloatListAt(BLOGSATISFACTIONLIST) : nullptr;
    const std::vector<std::uint32_t>* levels =
        book.HasULongList(BLOGLEVELLIST) ? book.ULongListAt(BLOGLEVELLIST) : nullptr;
    // A missing list still counts as a successful read with no lines, so the page is emptied
    // rather than left as it was.
    if (!labels || !authors || !satisfactions || !levels)
    {
        return true;
    }
    const std::size_t count = std::min({static_cast<std::size_t>(*book.ULongAt(BLOGSIZE)), labels->size(),
                                        authors->size(), satisfactions->size(), levels->size()});
    content.lines.reserve(count);
    float sum = 0.0f;
    // The test comes before the decrement: a count of 3 visits 2, 1, 0, and a count of 0 never
    // enters the loop.
    for (std::size_t i = count; i-- > 0;)
    {
        GuiGuestBookLine& line = content.lines.emplace_back();
        line.author = (*authors)[i];
        line.label = (*labels)[i];
        line.satisfaction = (*satisfactions)[i];
        line.satisfactionBar = GuestBookClampBar(line.satisfaction);
        // Level 3 gives 0.6; level 5 and above fill the bar.
        const float level = static_cast<float>((*levels)[i]) * 0.2f;
        line.levelBar = GuestBookClampBar(level);
        sum += line.satisfaction;
    }
    content.averageBar = count > 0 ? GuestBookClampBar(sum / static_cast<float>(count)) : 0.0f;
    return true;
}
