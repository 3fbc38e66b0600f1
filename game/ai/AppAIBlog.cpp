// The guest book of an object: five parallel lists, one entry per author, at most BLOGSIZE
// entries, the oldest dropped first.
#include "game/ai/AppAI.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"

#include <algorithm>

namespace
{
// The five lists of an object. A list the object lacks is reported by the typed access and
// replaced by a scratch list of this book, so the operations work on an empty list (and what
// they write there is dropped) without two missing lists sharing the access's one fallback.
struct Blog
{
    // The object must not be null. In each comma expression the typed access is called only for
    // its report; its result is discarded and the scratch list is taken.
    explicit Blog(const GameObjectPtr& object)
    {
        labels = object->HasStringList(BLOGTEXTLABELLIST) ? object->StringListAt(BLOGTEXTLABELLIST)
                                                          : (object->StringListAt(BLOGTEXTLABELLIST), &scratchLabels);
        substitutions = object->HasWStringList(BLOGTEXTSUBSTITUTIONLIST)
                            ? object->WStringListAt(BLOGTEXTSUBSTITUTIONLIST)
                            : (object->WStringListAt(BLOGTEXTSUBSTITUTIONLIST), &scratchSubstitutions);
        authors = object->HasWStringList(BLOGAUTHORLIST) ? object->WStringListAt(BLOGAUTHORLIST)
                                                         : (object->WStringListAt(BLOGAUTHORLIST), &scratchAuthors);
        satisfactions = object->HasFloatList(BLOGSATISFACTIONLIST)
                            ? object->FloatListAt(BLOGSATISFACTIONLIST)
                            : (object->FloatListAt(BLOGSATISFACTIONLIST), &scratchSatisfactions);
        levels = object->HasULongList(BLOGLEVELLIST) ? object->ULongListAt(BLOGLEVELLIST)
                                                     : (object->ULongListAt(BLOGLEVELLIST), &scratchLevels);
    }

    // The other four lists take the label list's length: cut, or padded with empty values.
    void MatchLengths()
    {
        // The labels decide the number of entries: with 3 labels, a list of 2 authors gains an
        // empty one and a list of 5 loses its last two. Callers need this before using an index
        // from one list on the others.
        const std::size_t count = labels->size();
        substitutions->resize(count);
        authors->resize(count);
        satisfactions->resize(count, 0.0f);
        levels->resize(count, 0);
    }

    // Below the limit the value is appended. Otherwise the list rotates left by one and the last
    // place is overwritten: a, b, c with limit 3 and a new d becomes b, c, d. The length does not
    // change in that case.
    template <class T> static void Push(std::vector<T>& list, const T& value, std::size_t limit)
    {
        if (list.size() < limit)
        {
            list.push_back(value);
        }
        else if (!list.empty())
        {
            std::rotate(list.begin(), list.begin() + 1, list.end());
            list.back() = value;
        }
    }

    // Later entries move down one place, so the order from oldest to newest survives. An index
    // past the end is ignored.
    template <class T> static void EraseAt(std::vector<T>& list, std::size_t index)
    {
        if (index < list.size())
        {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }

    // Each pointer aims either at the object's own list or at a scratch member of this same Blog,
    // so a copied Blog could point into the scratch lists of the one it was copied from.
    std::vector<std::string>* labels = nullptr;
    std::vector<std::wstring>* substitutions = nullptr;
    std::vector<std::wstring>* authors = nullptr;
    std::vector<float>* satisfactions = nullptr;
    // Levels are unsigned, as the object schema makes the list.
    std::vector<std::uint32_t>* levels = nullptr;
    std::vector<std::string> scratchLabels;
    std::vector<std::wstring> scratchSubstitutions;
    std::vector<std::wstring> scratchAuthors;
    std::vector<float> scratchSatisfactions;
    std::vector<std::uint32_t> scratchLevels;
};

// Gives the position of the first match, or -1 when there is none; callers test the sign before
// converting to an unsigned index.
template <class T> std::ptrdiff_t IndexOf(const std::vector<T>& list, const T& value)
{
    const auto found = std::find(list.begin(), list.end(), value);
    return found == list.end() ? -1 : found - list.begin();
}
} // namespace

void AppAI::AddBlogEntry(GameObjectPtr object, const std::string& label, const std::wstring& substitution,
                         const std::wstring& author, float satisfaction, std::int32_t level)
{
    if (!object)
    {
        return;
    }
    const std::uint32_t size = *object->ULongAt(BLOGSIZE);
    // A book of size 0 takes no entry, and lists that already hold something are left as they are.
    if (size == 0)
    {
        return;
    }
    Blog blog(object);
    blog.MatchLengths();
    // A known author's entry is rewritten in place and does not become the newest, so it still
    // drops out according to its old position. Authors padded in as empty text match an empty
    // author argument.
    const std::ptrdiff_t own = IndexOf(*blog.authors, author);
    if (own >= 0)
    {
        const auto index = static_cast<std::size_t>(own);
        (*blog.labels)[index] = label;
        (*blog.substitutions)[index] = substitution;
        (*blog.satisfactions)[index] = satisfaction;
        (*blog.levels)[index] = static_cast<std::uint32_t>(level);
        return;
    }
    // All five pushes use the same size on lists of equal length, so when the book is full the
    // same oldest entry leaves every list and the indices stay aligned.
    Blog::Push(*blog.labels, label, size);
    Blog::Push(*blog.authors, author, size);
    Blog::Push(*blog.substitutions, substitution, size);
    Blog::Push(*blog.satisfactions, satisfaction, size);
    Blog::Push(*blog.levels, static_cast<std::uint32_t>(level), size);
}

void AppAI::AddBlogEntryOnce(GameObjectPtr object, const std::string& label, const std::wstring& substitution,
                             const std::wstring& author)
{
    if (!object || !object->HasStringList(BLOGTEXTLABELLIST))
    {
        return;
    }
    // The label decides whether to add, but AddBlogEntry goes by author: a new label from an
    // author already in the book replaces that author's former entry, with satisfaction and level
    // set to 0.
    if (IndexOf(*object->StringListAt(BLOGTEXTLABELLIST), label) < 0)
    {
        AddBlogEntry(object, label, substitution, author, 0.0f, 0);
    }
}

void AppAI::RemoveBlogEntry(GameObjectPtr object, const std::string& label)
{
    if (!object || !object->TestBool(BLOG))
    {
        return;
    }
    Blog blog(object);
    // The search comes before the lengths are matched, so an unknown label leaves all five lists
    // untouched. Only the first entry with the label is removed.
    const std::ptrdiff_t found = IndexOf(*blog.labels, label);
    if (found < 0)
    {
        return;
    }
    blog.MatchLengths();
    const auto index = static_cast<std::size_t>(found);
    Blog::EraseAt(*blog.labels, index);
    Blog::EraseAt(*blog.substitutions, index);
    Blog::EraseAt(*blog.authors, index);
    Blog::EraseAt(*blog.satisfactions, index);
    Blog::EraseAt(*blog.levels, index);
}

void AppAI::ClearBlog(GameObjectPtr object)
{
    if (!object || !object->TestBool(BLOG))
    {
        return;
    }
    // The lists stay on the object and are only emptied, so later entries can be added to them
    // again.
    Blog blog(object);
    blog.labels->clear();
    blog.substitutions->clear();
    blog.authors->clear();
    blog.satisfactions->clear();
    blog.levels->clear();
}
