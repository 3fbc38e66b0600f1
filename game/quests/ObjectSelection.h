#pragma once
// What the value objectives on game objects share: the candidates an address selects, the count
// rule, the comparison keywords and the object text of their objective texts.
#include <cstdint>
#include <string>
#include <vector>

// The candidates: without marker and kind the objects of the name in the folder; with a marker
// and no kind the marked objects of the folder (of all objects when it is empty); with a kind
// the objects filed under the folder whose KIND equals it, byte for byte. The objects are the
// manager's own, valid until it next changes; ids without an object are left out.
class GameObject;
std::vector<GameObject*> SelectObjectiveCandidates(const std::wstring& marker, const std::wstring& name,
                                                   const std::wstring& folder, const std::string& kind);

// The count rule: `required` is the number asked for, or every candidate when it is 0; fewer
// candidates than required can never pass, and an empty list never fulfils.
std::size_t RequiredCandidates(std::uint32_t number, std::size_t candidates);
inline bool CountRuleHolds(std::size_t passed, std::size_t required)
{
    return passed >= required && passed > 0;
}

// The code of a comparison keyword, exact and case-sensitive: "lesser" 1, "lesserequal" 2,
// "equal" 3, "greaterequal" 4, "greater" 5; anything else 0.
std::int32_t ParseCompareOperator(const std::string& word);
// left against right by such a code; false for any other code.
template <class T> bool ComparedValues(const T& left, const T& right, std::int32_t code)
{
    switch (code)
    {
    case 1:
        return left < right;
    case 2:
        return left <= right;
    case 3:
        return left == right;
    case 4:
        return left >= right;
    case 5:
        return left > right;
    default:
        return false;
    }
}

// A quest key's outcome: true when it was read or written; otherwise the failure text goes to the
// console.
bool QuestKeyDone(bool done, const wchar_t* failure);

// The object text of the objective texts. Full form: by name, the folder's label of the name
// (plural text when plural); by marker, the marker itself unless a marked object exists (then
// its OBJECTNAME, or when plural the folder's text of its name); with a kind, the "kind" folder's
// label. The short form ignores the kind and is never plural.
std::wstring ObjectTextFull(const std::wstring& marker, const std::wstring& name, const std::wstring& folder,
                            const std::string& kind, bool plural);
std::wstring ObjectTextShort(const std::wstring& marker, const std::wstring& name, const std::wstring& folder);

// Replaces the first "<value>" of the text, if any, by the value.
void ReplaceNextValue(std::wstring& text, const std::wstring& value);
