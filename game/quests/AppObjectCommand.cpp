/*
 * Reads and writes the address by which a quest command names its game objects. The objectaddress
 * functions do the work on plain references, so two command bases that share no address members
 * can use the same keys. The class methods add the null check and let Command handle its own keys
 * first.
 */
#include "game/quests/AppObjectCommand.h"

#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"

namespace objectaddress
{
void Load(XMLDocument& document, std::wstring& marker, std::wstring& name, std::wstring& folder, std::uint32_t& number)
{
    std::string text;
    // The name is looked up only when no marker was found, so one load sets at most one of the
    // two.
    if (document.GetString("objectmarker", text, true))
    {
        marker = ToWide(text);
    }
    else if (document.GetString("objectname", text, true))
    {
        name = ToWide(text);
    }
    if (document.GetString("objectfolder", text, true))
    {
        folder = ToWide(text);
    }
    document.GetULong("objectnumber", number, true);
}

bool Save(XMLDocument& document, const std::wstring& marker, const std::wstring& name, const std::wstring& folder,
          std::uint32_t number)
{
    // Logs a failed write and hands the result on, which lets the calls below form a single
    // condition.
    const auto written = [](bool done, const wchar_t* failure)
    {
        if (!done)
        {
            LogConsoleFormat(LOGSOURCE(), failure);
        }
        return done;
    };
    // Each left side skips a value that is not set. With no marker, the name "gate" and number 0,
    // only "objectname" and "objectfolder" are written. If marker and name are both set, both are
    // written, and the next Load takes the marker.
    return (marker.empty() ||
            written(document.SetString("objectmarker", ToNarrow(marker)), L"Could not save object marker")) &&
           (name.empty() || written(document.SetString("objectname", ToNarrow(name)), L"Could not save object name")) &&
           written(document.SetString("objectfolder", ToNarrow(folder)), L"Could not save object layer") &&
           (number == 0 || written(document.SetULong("objectnumber", number), L"Could not save object number"));
}
} // namespace objectaddress

bool AppObjectCommand::Load(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    // Command::Load reads the class's own keys once; reading them a second time after the
    // address would change nothing, since leaves are looked up by name.
    if (!Command::Load(document))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load basic Command data");
        return false;
    }
    objectaddress::Load(*document, m_objectMarker, m_objectName, m_objectFolder, m_objectNumber);
    return true;
}

bool AppObjectCommand::Save(XMLDocument* document)
{
    if (!document)
    {
        return false;
    }
    if (!Command::Save(document))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not Save basic Command data");
        return false;
    }
    return objectaddress::Save(*document, m_objectMarker, m_objectName, m_objectFolder, m_objectNumber);
}
