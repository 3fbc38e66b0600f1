#pragma once
// "amountreached": fulfilled while the park holds at least the wanted number of game objects of a
// sort (with negation: fewer). The objects are those under the bool flag named by the special
// type, narrowed by kind or name, or those carrying a quest marker; inactive objects count only
// with "nonactive", decaying ones never (except with an empty kind, which counts the whole flag
// list). The count is made on every check and shown as the value text.
#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/DayChange.h"

#include <cstdint>
#include <string>
#include <vector>

class AmountReached : public DayChange
{
public:
    static constexpr std::int32_t kKeywordCode = 445;

    AmountReached();

    bool IsFullfilled() override;
    bool GetIcon(std::wstring& iconName, std::wstring& iconFolder) override;
    bool HasValue() override { return true; }
    void GetParameterText(std::wstring& text, const std::string& name,
                          const ObjectiveParameterEntries& entries) override;
    void OnParameterChanged(const std::string& name, const std::wstring& value,
                            ObjectiveParameterEntries& entries) override;
    std::wstring GetText() override;
    bool IsAmountObjective() override { return true; }
    void DeclareParameters() override;
    // Resolves the marked object's name once.
    void Start() override;
    // The last test of the count; every object passes here.
    virtual bool AcceptsObject(const GameObjectPtr& object);

    // Counts, sets the fulfilled flag and the value text; the count.
    std::uint32_t CountObjects();
    // The display name of the counted objects (plural when the wanted value is above 1).
    std::wstring GetObjectLabel(const std::string& kind, const std::string& name, const std::string& specialType);
    // The editor's choices of "objectkind" and "objectname" for a special type: "all" (or the
    // empty name, "any") first, the level editor's catalogue after it, sorted, only while the
    // application is in the "editor" state.
    std::vector<ParameterOption> FillKindChoices(const std::string& specialType);
    std::vector<ParameterOption> FillNameChoices(const std::string& specialType);

    static Objective* Create();

    std::uint32_t m_value = 1;
    std::string m_specialType = "all";
    std::string m_objectName;
    std::string m_objectKind = "all";
    std::string m_objectMarker;
    std::string m_objectFolder;
    bool m_negation = false;
    bool m_nonActive = false;
    std::wstring m_markedObjectName;

protected:
    // The common filter: active (or non-active allowed), not decaying, accepted.
    bool PassesFilter(const GameObjectPtr& object);
    // The first object carrying the marker; null when none.
    GameObjectPtr FirstMarkedObject() const;
    // Clears ParamEditable on every declared parameter but the named ones.
    void HideAllBut(const std::vector<std::string>& shown);
    // The text of "objectkind" or "objectname" values as the editor lists them.
    std::wstring ValueLabel(const std::wstring& value, bool asKind, const ObjectiveParameterEntries& entries);
};
