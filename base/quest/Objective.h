#pragma once
// The base of every quest condition. A class declares its quest-file keys once as parameters
// (name, value type, member, flags, editor limits), and loading, saving and the objective editor
// handle them generically. Objectives learn about the game through events (temporary objectives
// of the same type code that subsystems hand to the quest system) or through timer listeners of
// their own.
#include "base/quest/ObjectiveParameter.h"
#include "base/utils/Callback.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class XMLDocument;

// The code that marks an objective without a keyword code of its own; no keyword has it.
inline constexpr std::int32_t KeywordCodeUnset = 1102;

class Objective
{
public:
    // The event callback the quest system keeps for an objective of an active quest.
    using EventCallback = Callback1Param<bool, Objective*>;

    explicit Objective(std::int32_t typeCode);
    Objective(const Objective&) = delete;
    Objective& operator=(const Objective&) = delete;

    // The virtual operations, in the order every class relies on.
    virtual ~Objective();
    virtual bool IsFullfilled();
    virtual bool IsShownFullfilled();
    virtual std::wstring GetValueText();
    virtual float GetCurrentValue(std::int32_t a, std::int32_t b);
    virtual float GetTargetValue();
    virtual std::uint32_t FindObject();
    virtual bool GetIcon(std::wstring& iconName, std::wstring& iconFolder);
    virtual void Refresh();
    // A new heap callback (NewCallback memory) that calls OnEvent of this objective; the caller
    // owns it.
    virtual EventCallback* CreateEventCallback();
    // Given an event objective of the same type code; true when this objective's state changed.
    virtual bool OnEvent(Objective* event) = 0;
    virtual bool Load(XMLDocument* document, bool definition);
    virtual bool Save(XMLDocument* document, bool definition);
    virtual bool HasValue() = 0;
    virtual void GetEditableParameters(ObjectiveParameterEntries& entries);
    virtual void GetParameterText(std::wstring& text, const std::string& name,
                                  const ObjectiveParameterEntries& entries);
    virtual void OnParameterChanged(const std::string& name, const std::wstring& value,
                                    ObjectiveParameterEntries& entries);
    virtual void SetParameters(const std::vector<std::pair<std::string, std::wstring>>& values);
    virtual std::wstring GetText();
    virtual void SetText(const std::wstring& text);
    virtual bool IsAmountObjective();
    virtual void DeclareParameters() = 0;
    virtual void Start();
    virtual bool LoadParameters(XMLDocument* document, bool definition);
    virtual bool SaveParameters(XMLDocument* document, bool definition);

    // Declares "fullfilled" (state saves only, optional, not editable), then the class's own
    // parameters. Every create function calls it after construction.
    void InitParameters();
    // The record held under the name, or null when the name is declared already (the first
    // record stays as it was).
    ObjectiveParameter* AddParameter(const std::string& name, ObjectiveParameterType type, void* member);
    const ObjectiveParameter* FindParameter(const std::string& name) const;
    const std::map<std::string, ObjectiveParameter>& GetParameters() const { return m_parameters; }

    // A timer-listener name of this objective's own: the base name and a process-wide number
    // the first time, the same name on every later call with that base name.
    std::string GetListenerName(const std::string& baseName);

    std::int32_t GetTypeCode() const { return m_typeCode; }
    // A stored state given back (the user's quests made anew from their files).
    void SetFullfilled(bool fullfilled) { m_fullfilled = fullfilled; }
    std::int32_t GetKeywordCode() const { return m_keywordCode; }
    // The keyword code, or the type code while no keyword code of its own is set.
    std::int32_t GetEffectiveKeywordCode() const
    {
        return m_keywordCode == KeywordCodeUnset ? m_typeCode : m_keywordCode;
    }

    void SetLocation(const std::string& location) { m_location = location; }
    const std::string& GetLocation() const { return m_location; }
    const std::wstring& GetTextFolder() const { return m_textFolder; }
    const std::string& GetIconName() const { return m_iconName; }
    const std::string& GetIconFolder() const { return m_iconFolder; }
    void SetIcon(const std::string& iconName, const std::string& iconFolder)
    {
        m_iconName = iconName;
        m_iconFolder = iconFolder;
    }

protected:
    std::int32_t m_typeCode;
    std::int32_t m_keywordCode = KeywordCodeUnset;
    bool m_fullfilled = false;
    std::wstring m_sText;
    std::string m_location;
    std::wstring m_textFolder = L"questobjective";
    std::string m_iconName;
    std::string m_iconFolder;
    std::map<std::string, std::string> m_listenerNames;
    std::map<std::string, ObjectiveParameter> m_parameters;
};
