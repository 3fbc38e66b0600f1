/*
 * Counts objects in the park and compares the count with a target, or demands fewer than the
 * target when negated. A marker, if set, decides which objects are looked at; otherwise the
 * special type does, narrowed by name or kind. CountObjects does the work and leaves the result in
 * m_fullfilled and the value text, which IsFullfilled passes on. The remaining code serves the
 * quest editor and the display: option lists that follow the chosen special type, and labels that
 * nearly all go through GetObjectLabel. That method changes the language folder, so callers select
 * their own folder after it.
 */
#include "game/quests/AmountReached.h"

#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/Application/LocationState.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/StringConvert.h"
#include "game/quests/ObjectFilters.h"
#include "game/quests/ObjectiveTexts.h"
#include "game/quests/QuestObjectiveHooks.h"

#include <algorithm>

namespace
{
// The special types whose object labels live in a folder of their own ("plant\" + label).
bool HasKindFolders(const std::string& specialType)
{
    static const char* const kTypes[] = {"plant",   "animal",       "entertainment", "ride",
                                         "service", "animaldevice", "decoration"};
    return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* type) { return specialType == type; });
}

// Prefers the value held in the entries, which may differ from the objective's member while
// parameters are being edited.
std::wstring EntryText(const ObjectiveParameterEntries& entries, const std::string& name, const std::wstring& fallback)
{
    const auto found = entries.find(name);
    return found == entries.end() ? fallback : found->second.valueText;
}
} // namespace

AmountReached::AmountReached() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* AmountReached::Create()
{
    auto* objective = new AmountReached();
    objective->InitParameters();
    return objective;
}

void AmountReached::DeclareParameters()
{
    if (ObjectiveParameter* value = AddParameter("value", ParamULong, &m_value))
    {
        value->minInteger = 0;
        value->maxInteger = 10000;
    }
    if (ObjectiveParameter* type = AddParameter("specialtype", ParamString, &m_specialType))
    {
        for (const wchar_t* word : {L"plant", L"service", L"staff"})
        {
            type->options.push_back({word, GlobalText(word)});
        }
    }
    // The choices depend on the special type known at this moment; OnParameterChanged rebuilds
    // them when another type is picked.
    if (ObjectiveParameter* kind = AddParameter("objectkind", ParamString, &m_objectKind))
    {
        kind->flags |= ParamOptional;
        kind->options = FillKindChoices(m_specialType);
    }
    if (ObjectiveParameter* negation = AddParameter("negation", ParamBool, &m_negation))
    {
        negation->flags = (negation->flags | ParamOptional) & ~ParamEditable;
    }
    if (ObjectiveParameter* name = AddParameter("objectname", ParamString, &m_objectName))
    {
        name->flags = (name->flags | ParamOptional) & ~ParamEditable;
        name->options = FillNameChoices(m_specialType);
    }
    // The members travel as untyped pointers, so the type chosen below must match the member: bool
    // for "nonactive", string for the other two. A new key of another type needs its own case.
    for (const auto& [key, member] : {std::pair<const char*, void*>{"nonactive", &m_nonActive},
                                      {"objectmarker", &m_objectMarker},
                                      {"objectfolder", &m_objectFolder}})
    {
        const ObjectiveParameterType type = std::string(key) == "nonactive" ? ParamBool : ParamString;
        if (ObjectiveParameter* parameter = AddParameter(key, type, member))
        {
            parameter->flags = (parameter->flags | ParamOptional) & ~ParamEditable;
        }
    }
}

// Only takes the editable flag away. A parameter named in shown keeps the state it had, so one
// declared as not editable stays hidden.
void AmountReached::HideAllBut(const std::vector<std::string>& shown)
{
    for (auto& [name, parameter] : m_parameters)
    {
        if (std::find(shown.begin(), shown.end(), name) == shown.end())
        {
            parameter.flags &= ~ParamEditable;
        }
    }
}

// Remembers the marked object's name at the start, so that GetObjectLabel can still show it once
// the object is gone. When no marked object has a name, the member is left as it was.
void AmountReached::Start()
{
    if (const GameObjectPtr marked = FirstMarkedObject())
    {
        if (marked->HasWString(OBJECTNAME))
        {
            m_markedObjectName = *marked->WStringAt(OBJECTNAME);
        }
    }
}

GameObjectPtr AmountReached::FirstMarkedObject() const
{
    if (m_objectMarker.empty())
    {
        return GameObjectPtr();
    }
    std::vector<std::uint32_t> ids;
    CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, ToWide(m_objectFolder), ToWide(m_objectMarker));
    GameObjectPtr object;
    // An id may be listed and still not resolve to an object, so both cases end in an empty
    // pointer, which callers must test.
    if (ids.empty() || !GAMEOBJECTMANAGER()->GetObject(ids.front(), object))
    {
        return GameObjectPtr();
    }
    return object;
}

bool AmountReached::AcceptsObject(const GameObjectPtr&)
{
    return true;
}

// The null test comes first because the later tests use the object. m_nonActive waives only the
// test for being active; decaying objects are refused either way. AcceptsObject adds no
// restriction here.
bool AmountReached::PassesFilter(const GameObjectPtr& object)
{
    return object && (m_nonActive || IsActiveObject(object)) && !IsDecayingObject(object) && AcceptsObject(object);
}

// With a marker set, special type, kind and name play no part in the count. Without a marker, an
// empty special type leaves the count at 0. Besides returning the count, the method updates
// m_fullfilled and the displayed value.
std::uint32_t AmountReached::CountObjects()
{
    std::uint32_t count = 0;
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    if (m_objectMarker.empty())
    {
        const KeyId key = m_specialType.empty() ? KeyId(0) : KEYREGISTRY()->GetKeyId(m_specialType);
        if (key != 0)
        {
            const GameObjectManager::ObjectMap& candidates = manager->GetFlaggedObjects(key);
            // With neither name nor kind the size of the flagged set is the count, and
            // PassesFilter is not asked. The kind "all" is therefore not the same as an empty
            // kind: it goes through the filter in the next branch, as does "active".
            if (m_objectName.empty() && m_objectKind.empty())
            {
                count = static_cast<std::uint32_t>(candidates.size());
            }
            else if (m_objectName.empty() && (m_objectKind == "all" || m_objectKind == "active"))
            {
                for (const auto& [id, object] : candidates)
                {
                    count += PassesFilter(object) ? 1u : 0u;
                }
            }
            else if (m_objectName.empty())
            {
                // The kind is read from the object's KIND variable; an object without one is not
                // counted.
                for (const auto& [id, object] : candidates)
                {
                    const std::string* kind = object ? FindValue<VariableMap::String>(*object, KIND) : nullptr;
                    count += kind && *kind == m_objectKind && PassesFilter(object) ? 1u : 0u;
                }
            }
            else
            {
                // A name takes precedence: once it is set, m_objectKind is no longer looked at.
                for (const auto& [id, object] : candidates)
                {
                    count += object && ToNarrow(object->GetName()) == m_objectName && PassesFilter(object) ? 1u : 0u;
                }
            }
        }
    }
    else
    {
        std::vector<std::uint32_t> ids;
        CollectMarkedObjectIds(*manager, ids, ToWide(m_objectFolder), ToWide(m_objectMarker));
        for (const std::uint32_t id : ids)
        {
            GameObjectPtr object;
            // GetObject is tested first, so an id that no longer resolves adds nothing.
            count += manager->GetObject(id, object) && PassesFilter(object) ? 1u : 0u;
        }
    }
    // With a target of 5, a count of 5 passes and 4 fails; negated, 4 passes and 5 fails. A target
    // of 0 passes at once, and negated it cannot pass.
    m_fullfilled = m_negation ? count < m_value : count >= m_value;
    SetValueText(count);
    return count;
}

bool AmountReached::IsFullfilled()
{
    // The returned count is not needed, since the call has already set m_fullfilled.
    CountObjects();
    m_dayFlag = false;
    return m_fullfilled;
}

// Tries the sources from the most specific to the most general: the marked object's own name, the
// general text for "all", then the entry for the name or, without a name, the kind. A marker whose
// object has no name falls through to the later sources.
std::wstring AmountReached::GetObjectLabel(const std::string& kind, const std::string& name,
                                           const std::string& specialType)
{
    // Targets of 0 and 1 take the singular, 2 and above the plural.
    const bool plural = m_value > 1;
    if (!m_objectMarker.empty())
    {
        if (!m_markedObjectName.empty())
        {
            return m_markedObjectName;
        }
        if (const GameObjectPtr marked = FirstMarkedObject(); marked && marked->HasWString(OBJECTNAME))
        {
            return *marked->WStringAt(OBJECTNAME);
        }
    }
    LanguageImpl* language = LANGUAGE();
    if (kind == "all" && name.empty())
    {
        language->SelectFolder(m_textFolder);
        // For the special type "plant" the key is "amountreached_plant".
        const LanguageEntry& entry = language->GetText(L"amountreached_" + ToWide(specialType));
        return plural ? entry.textualplural : entry.textual;
    }
    const std::wstring label = ToWide(name.empty() ? kind : name);
    if (specialType == "visitor")
    {
        language->SelectFolder(L"visitor");
    }
    else if (specialType == "staff")
    {
        language->SelectFolder(L"maintenance");
    }
    else if (HasKindFolders(specialType))
    {
        // For the type "plant" and the label "oak", the folder is "plant\oak" and the entry looked
        // up in it is "oak".
        language->SelectFolder(ToWide(specialType) + L"\\" + label);
    }
    else if (specialType == "gate")
    {
        language->SelectFolder(m_objectName.empty() ? L"kind" : L"service");
    }
    const LanguageEntry& entry = language->GetText(label);
    return plural && !entry.textualplural.empty() ? entry.textualplural : entry.textual;
}

std::wstring AmountReached::GetText()
{
    // The label has to be fetched first, because GetObjectLabel may select another folder and the
    // text below would then be looked up there.
    const std::wstring objectLabel = GetObjectLabel(m_objectKind, m_objectName, m_specialType);
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    const LanguageEntry& entry = language->GetText(m_sText);
    const std::wstring text = m_value > 1 && !entry.textualplural.empty() ? entry.textualplural : entry.textual;
    return language->FillValues(text, std::to_wstring(m_value), objectLabel);
}

// Outside the editor, or when no kinds are found, "all" is the only choice. It is added first
// because the sort leaves the first option in place.
std::vector<ParameterOption> AmountReached::FillKindChoices(const std::string& specialType)
{
    std::vector<ParameterOption> options{{L"all", GlobalText(L"all")}};
    std::vector<std::string> kinds;
    if (IsEditorState(GetApplication()) && FindEditorKinds(specialType, kinds))
    {
        for (const std::string& kind : kinds)
        {
            options.push_back({ToWide(kind), GetObjectLabel(kind, std::string(), specialType)});
        }
    }
    SortOptionsAfterFirst(options);
    return options;
}

std::vector<ParameterOption> AmountReached::FillNameChoices(const std::string& specialType)
{
    // The empty value stands for any name, matching CountObjects, which treats an empty
    // m_objectName as no restriction.
    std::vector<ParameterOption> options{{L"", GlobalText(L"any")}};
    std::vector<std::string> kinds;
    std::vector<std::wstring> names;
    // The kinds serve only as a condition here: if none are found for the type, the names are not
    // looked up.
    if (IsEditorState(GetApplication()) && FindEditorKinds(specialType, kinds) &&
        FindEditorObjectNames(specialType, names))
    {
        for (const std::wstring& name : names)
        {
            options.push_back({name, GetObjectLabel(std::string(), ToNarrow(name), specialType)});
        }
    }
    SortOptionsAfterFirst(options);
    return options;
}

void AmountReached::OnParameterChanged(const std::string& name, const std::wstring& value,
                                       ObjectiveParameterEntries& entries)
{
    if (name != "specialtype")
    {
        return;
    }
    // The new type is taken from value, since m_specialType may still hold the previous one. The
    // lists would otherwise offer kinds and names of the old type.
    const std::string specialType = ToNarrow(value);
    if (const auto kind = entries.find("objectkind"); kind != entries.end())
    {
        kind->second.options = FillKindChoices(specialType);
        kind->second.changed = true;
    }
    if (const auto objectName = entries.find("objectname"); objectName != entries.end())
    {
        objectName->second.options = FillNameChoices(specialType);
        objectName->second.changed = true;
    }
}

// "all" and the empty value are dealt with first, as they are choices and not labels of an object.
// The type comes from the entries if they have one, so the label fits a type just picked in the
// editor.
std::wstring AmountReached::ValueLabel(const std::wstring& value, bool asKind, const ObjectiveParameterEntries& entries)
{
    if (value == L"all")
    {
        return GlobalText(L"all");
    }
    if (value.empty())
    {
        return GlobalText(L"any");
    }
    const std::string specialType = ToNarrow(EntryText(entries, "specialtype", ToWide(m_specialType)));
    const std::string narrow = ToNarrow(value);
    return asKind ? GetObjectLabel(narrow, std::string(), specialType)
                  : GetObjectLabel(std::string(), narrow, specialType);
}

void AmountReached::GetParameterText(std::wstring& text, const std::string& name,
                                     const ObjectiveParameterEntries& entries)
{
    const auto found = entries.find(name);
    if (found == entries.end())
    {
        text.clear();
        return;
    }
    const std::wstring& value = found->second.valueText;
    if (name == "specialtype")
    {
        text = GlobalText(value);
    }
    else if (name == "objectkind" || name == "objectname")
    {
        text = ValueLabel(value, name == "objectkind", entries);
    }
    else if (name == "negation" || name == "nonactive")
    {
        // Only the exact text "0" reads as off; any other text, even an empty one, reads as on.
        text = GlobalText(value == L"0" ? L"off" : L"on");
    }
    else
    {
        DayChange::GetParameterText(text, name, entries);
    }
}

// An icon supplied by the base class wins. Otherwise the icon is derived from the special type and
// kind, or from the object folder when there is no special type. If no branch applies, iconName
// stays as the base call left it, and the result depends on whether it is empty.
bool AmountReached::GetIcon(std::wstring& iconName, std::wstring& iconFolder)
{
    if (DayChange::GetIcon(iconName, iconFolder))
    {
        return true;
    }
    if (m_specialType.empty())
    {
        iconFolder = ToWide(m_objectFolder);
        iconName = ToWide(m_objectKind.empty() ? m_objectName : m_objectKind);
    }
    else if (!m_objectKind.empty())
    {
        const std::wstring kind = ToWide(m_objectKind);
        if (m_specialType == "plant")
        {
            // Plants and services keep one folder for each kind: the kind "fern" gives folder
            // "plant\fern" and icon "fern". Staff icons share the single folder "maintenance".
            iconFolder = L"plant\\" + kind;
            iconName = kind;
        }
        else if (m_specialType == "staff")
        {
            iconFolder = L"maintenance";
            iconName = kind;
        }
        else if (m_specialType == "service")
        {
            iconFolder = L"service\\" + kind;
            iconName = kind;
        }
    }
    return !iconName.empty();
}
