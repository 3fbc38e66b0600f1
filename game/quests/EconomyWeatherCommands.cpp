/*
 * Carries out quest commands that act on the economy and the weather. Each command is filled from
 * XML by LoadParameters, acts in Execute and writes its keys back in SaveParameters. The two money
 * commands share their load and save helpers and differ in whether the amount replaces the deposit
 * or is added to it. The weather command picks its branch while loading: a file key wins, and the
 * value is read only without one.
 */
#include "game/quests/EconomyWeatherCommands.h"

#include "base/ai/AIWeatherSystemImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/EcoSimImpl.h"
#include "game/quests/QuestKeyed.h"

#include <limits>

namespace
{
bool LoadAmount(XMLDocument* document, std::int32_t& amount)
{
    return document && Keyed(document->GetLong("amount", amount), L"Could not load amount");
}

bool SaveAmount(XMLDocument* document, std::int32_t amount)
{
    return document && Keyed(document->SetLong("amount", amount), L"Could not save amount");
}

// Whether the path names a data object of the store (folder and title), as the weather import
// looks it up.
bool NamesWeatherObject(const std::wstring& path)
{
    std::wstring folder;
    std::wstring title;
    GetFileFolder(folder, path, true);
    GetFileTitle(title, path, true);
    return !folder.empty() && !title.empty() && DataObjectExists(title, folder);
}
} // namespace

bool SystemEcoSimSetDeposit::Execute()
{
    ECOSIM()->SetDeposit(m_amount);
    return true;
}

bool SystemEcoSimSetDeposit::LoadParameters(XMLDocument* document)
{
    return LoadAmount(document, m_amount);
}

bool SystemEcoSimSetDeposit::SaveParameters(XMLDocument* document)
{
    return SaveAmount(document, m_amount);
}

Command* SystemEcoSimSetDeposit::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SystemEcoSimSetDeposit>(document);
}

bool SystemEcoSimTransaction::Execute()
{
    EcoSimImpl* economy = ECOSIM();
    std::int64_t deposit = 0;
    // The addition overflows only in the direction of the amount's sign, so that sign picks the
    // end to hold at: a deposit 10 below the 64-bit maximum plus 50 stays at the maximum, while an
    // ordinary 250 plus -100 gives 150.
    if (__builtin_add_overflow(economy->GetDeposit(), static_cast<std::int64_t>(m_amount), &deposit))
    {
        deposit = m_amount < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    economy->SetDeposit(deposit);
    return true;
}

bool SystemEcoSimTransaction::LoadParameters(XMLDocument* document)
{
    return LoadAmount(document, m_amount);
}

bool SystemEcoSimTransaction::SaveParameters(XMLDocument* document)
{
    return SaveAmount(document, m_amount);
}

Command* SystemEcoSimTransaction::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SystemEcoSimTransaction>(document);
}

bool SystemWeatherSim::Execute()
{
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    if (m_fileGiven)
    {
        // The check only writes a log line; the import is called either way.
        if (!NamesWeatherObject(m_file))
        {
            LogConsoleFormat(LOGSOURCE(), L"systemweathersim: the weather file # names no data object", m_file);
        }
        weather->ImportWeatherFile(true, m_file);
    }
    else
    {
        // Equal bounds leave no range between them: a value of 0.5 sets both to 0.5.
        weather->m_Options[kWeatherMinWeather] = m_value;
        weather->m_Options[kWeatherMaxWeather] = m_value;
    }
    // Comes after the settings above so that the restart works on the new ones.
    if (m_initialize)
    {
        weather->Reinitialize();
    }
    return true;
}

bool SystemWeatherSim::LoadParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    std::string file;
    if (document->GetString("file", file, true))
    {
        m_fileGiven = true;
        m_file = ToWide(file);
    }
    else
    {
        m_fileGiven = false;
        // Drops a path from an earlier load, since SaveParameters chooses its key by whether the
        // path is empty.
        m_file.clear();
        if (!Keyed(document->GetFloat("value", m_value), L"Could not load value"))
        {
            return false;
        }
    }
    document->GetBool("initialize", m_initialize, true);
    return true;
}

bool SystemWeatherSim::SaveParameters(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    // Writes one of the two keys, not both, as a file key would keep the value from being read on
    // load. A failed write here also skips initialize.
    const bool saved = m_file.empty() ? Keyed(document->SetFloat("value", m_value), L"Could not save value")
                                      : Keyed(document->SetString("file", ToNarrow(m_file)), L"Could not weather file");
    return saved && Keyed(document->SetBool("initialize", m_initialize), L"Could save init weather");
}

Command* SystemWeatherSim::Create(XMLDocument* document)
{
    return CreateLoadedCommand<SystemWeatherSim>(document);
}
