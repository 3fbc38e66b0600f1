/*
 * Carries an objective's declared parameters between its members, the quest file and the editor.
 * InitParameters fills m_parameters first; Load, Save, GetEditableParameters and SetParameters
 * then work through that map, so before it runs they find no parameters. Load and Save choose
 * entries by the definition or state bit and end with the class's LoadParameters or SaveParameters
 * hook. Several other virtuals are neutral defaults for classes to override.
 */
#include "base/quest/Objective.h"

#include "base/quest/QuestFactory.h"
#include "base/quest/QuestSystem.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

namespace
{
// Numbers the listener names of every objective of the process; the first name ends in 1.
std::uint32_t g_listenerCounter = 0;
} // namespace

Objective::Objective(std::int32_t typeCode) : m_typeCode(typeCode) {}

Objective::~Objective() = default;

bool Objective::IsFullfilled()
{
    return m_fullfilled;
}

bool Objective::IsShownFullfilled()
{
    return m_fullfilled;
}

std::wstring Objective::GetValueText()
{
    return {};
}

float Objective::GetCurrentValue(std::int32_t, std::int32_t)
{
    return 0.0f;
}

float Objective::GetTargetValue()
{
    return 0.0f;
}

std::uint32_t Objective::FindObject()
{
    return 0;
}

bool Objective::GetIcon(std::wstring& iconName, std::wstring& iconFolder)
{
    // An empty name means no icon: both outputs keep what the caller put in them, so they count
    // only after true.
    if (m_iconName.empty())
    {
        return false;
    }
    iconName = ToWide(m_iconName);
    iconFolder = ToWide(m_iconFolder);
    return true;
}

void Objective::Refresh() {}

Objective::EventCallback* Objective::CreateEventCallback()
{
    // OnEvent is virtual, so the callback reaches the derived class's version. It holds a plain
    // pointer to this objective and must not be called once the objective is destroyed.
    return NewCallback<MethodCallback1Param<Objective, bool, Objective*>>(this, &Objective::OnEvent);
}

bool Objective::Load(XMLDocument* document, bool definition)
{
    if (!document)
    {
        return false;
    }
    std::string text;
    if (document->GetString("text", text, true))
    {
        m_sText = ToWide(text);
    }
    else
    {
        // The text is replaced even when the key is absent, unlike the icon members below, which
        // keep their earlier value.
        m_sText.clear();
    }
    std::string icon;
    if (document->GetString("iconfolder", icon, true))
    {
        m_iconFolder = icon;
    }
    if (document->GetString("iconname", icon, true))
    {
        m_iconName = icon;
    }
    const std::uint32_t modeBit = definition ? ParamInDefinition : ParamInState;
    for (auto& [name, parameter] : m_parameters)
    {
        // With definition true, an entry flagged for state alone is passed over: "fullfilled" is
        // therefore read from saved states but not from quest definitions.
        if ((parameter.flags & modeBit) == 0 || !parameter.member)
        {
            continue;
        }
        if (!parameter.Read(*document))
        {
            LogDebugFormat(LOGSOURCE(), L"Failed to load objective parameter '#'.", name);
            return false;
        }
    }
    // Runs last, so a class's own loading can rely on the declared parameters having been read.
    return LoadParameters(document, definition);
}

bool Objective::Save(XMLDocument* document, bool definition)
{
    if (!document)
    {
        return false;
    }
    // MonthChange, for example, leaves its keyword code at 1102, so the lookup uses its type code
    // 426.
    if (!document->SetString("type", QuestFactory::GetObjectiveKeyword(GetEffectiveKeywordCode())))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save objective type");
        return false;
    }
    if (!document->SetString("text", ToNarrow(m_sText)))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save objective m_sText");
        return false;
    }
    // The icon keys are read on load, so they are written too: an icon survives a save.
    if (!m_iconFolder.empty())
    {
        document->SetString("iconfolder", m_iconFolder);
    }
    if (!m_iconName.empty())
    {
        document->SetString("iconname", m_iconName);
    }
    const std::uint32_t modeBit = definition ? ParamInDefinition : ParamInState;
    for (const auto& [name, parameter] : m_parameters)
    {
        if ((parameter.flags & modeBit) == 0 || !parameter.member)
        {
            continue;
        }
        if (!parameter.Write(*document))
        {
            LogConsoleFormat(LOGSOURCE(), L"Failed to save objective parameter '#'.", name);
            return false;
        }
    }
    return SaveParameters(document, definition);
}

void Objective::GetEditableParameters(ObjectiveParameterEntries& entries)
{
    const bool developer = QUESTSYSTEM()->developer;
    for (const auto& [name, parameter] : m_parameters)
    {
        // Debug-only entries need the developer flag; a negative kind means GetKind did not
        // recognise the type.
        if ((parameter.flags & ParamEditable) == 0 || ((parameter.flags & ParamDebugOnly) != 0 && !developer) ||
            !parameter.member || parameter.GetKind() < 0)
        {
            continue;
        }
        ObjectiveParameterEntry entry;
        entry.kind = parameter.GetKind();
        entry.name = name;
        entry.valueText = parameter.FormatValue();
        entry.minInteger = parameter.minInteger;
        entry.maxInteger = parameter.maxInteger;
        entry.minReal = parameter.minReal;
        entry.maxReal = parameter.maxReal;
        entry.options = parameter.options;
        entries[name] = std::move(entry);
    }
}

void Objective::GetParameterText(std::wstring& text, const std::string& name, const ObjectiveParameterEntries& entries)
{
    const auto found = entries.find(name);
    if (found == entries.end())
    {
        text.clear();
        return;
    }
    text = found->second.valueText;
}

void Objective::OnParameterChanged(const std::string&, const std::wstring&, ObjectiveParameterEntries&) {}

void Objective::SetParameters(const std::vector<std::pair<std::string, std::wstring>>& values)
{
    for (const auto& [name, text] : values)
    {
        // Undeclared names are skipped, and text that does not parse leaves its member as it was;
        // neither stops the remaining values.
        const auto found = m_parameters.find(name);
        if (found != m_parameters.end() && found->second.member)
        {
            found->second.ParseValue(text);
        }
    }
}

std::wstring Objective::GetText()
{
    return m_sText;
}

void Objective::SetText(const std::wstring& text)
{
    m_sText = text;
}

bool Objective::IsAmountObjective()
{
    return false;
}

void Objective::Start() {}

bool Objective::LoadParameters(XMLDocument*, bool)
{
    return true;
}

bool Objective::SaveParameters(XMLDocument*, bool)
{
    return true;
}

void Objective::InitParameters()
{
    // Declared ahead of the class's own keys, so a later declaration of the same name gets null
    // and cannot replace it. A repeated call gets null here too and leaves the flags as set.
    if (ObjectiveParameter* fullfilled = AddParameter("fullfilled", ParamBool, &m_fullfilled))
    {
        fullfilled->flags = ParamInState | ParamOptional;
    }
    // Virtual, hence the call after construction: from the base constructor the derived override
    // would not be reached yet.
    DeclareParameters();
}

ObjectiveParameter* Objective::AddParameter(const std::string& name, ObjectiveParameterType type, void* member)
{
    // Map nodes do not move, so the returned pointer stays valid while further parameters are
    // added.
    const auto [entry, added] = m_parameters.try_emplace(name, name, type, member);
    return added ? &entry->second : nullptr;
}

const ObjectiveParameter* Objective::FindParameter(const std::string& name) const
{
    const auto found = m_parameters.find(name);
    return found != m_parameters.end() ? &found->second : nullptr;
}

std::string Objective::GetListenerName(const std::string& baseName)
{
    const auto found = m_listenerNames.find(baseName);
    if (found != m_listenerNames.end())
    {
        return found->second;
    }
    // One counter serves all base names: with it at 0, "tick" gives "tick1"; another objective
    // asking for "tick" next gets "tick2", while the first keeps "tick1" from its map.
    ++g_listenerCounter;
    std::string name = baseName + std::to_string(g_listenerCounter);
    m_listenerNames.emplace(baseName, name);
    return name;
}
