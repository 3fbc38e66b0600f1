#include "base/data/IniFile.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiLogin.h"
#include "game/services/LoadSaveImpl.h"
#include "game/shell/Game.h"

namespace
{
// The key's values in the unnamed top section joined as they stood (the reader splits a value
// at its commas, and a password may hold one); empty when the key is absent or has no text.
std::wstring TopSectionText(IniFile& startOptions, const std::string& key)
{
    if (!startOptions.SelectSection(std::string()) || !startOptions.SelectKey(key))
    {
        return {};
    }
    std::string text;
    const std::uint32_t count = startOptions.GetValueCount(key);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (i > 0)
        {
            text += ',';
        }
        text += startOptions.GetValue(i);
    }
    return WidenBytes(text);
}
} // namespace

void Game::ReadStartOptions(IniFile& startOptions)
{
    m_compress = (m_appFlags & kAppFlagNoCompression) == 0;
    LOADSAVE()->compress = m_compress;

    // The password is a secret: it goes to the login field and nowhere else, no log line names it.
    GuiLogin* login = GUILOGIN();
    if (std::wstring password = TopSectionText(startOptions, "userpassword"); !password.empty())
    {
        login->SetPassword(password);
    }
    if (std::wstring name = TopSectionText(startOptions, "username"); !name.empty())
    {
        login->SetUserName(name);
    }
}
