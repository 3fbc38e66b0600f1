#pragma once
// The notice styles. So far the least of them: the styles are read from the first data folder
// that holds "notice.ini" (a section per notice name, "defaultsettings" for what the others leave
// out: "FontName", "FontSize", "FontColor" with up to four values, "AutoFadeOut" in seconds) and
// looked up by exact name.
#include "game/screens/ScreensHooks.h"

#include <memory>
#include <string>
#include <vector>

class IniFile;

class NoticeSystem
{
public:
    NoticeSystem();
    virtual ~NoticeSystem();
    NoticeSystem(const NoticeSystem&) = delete;
    NoticeSystem& operator=(const NoticeSystem&) = delete;

    // Drops what was read before; false when no folder holds a readable "notice.ini".
    bool Initialize(const std::vector<std::wstring>& folders);
    // False for a name without a section (names compare exactly).
    bool FindNotice(const std::string& name, GuiNoticeStyle& style);

private:
    void ReadSection(const std::string& name, GuiNoticeStyle& style);

    std::unique_ptr<IniFile> m_file;
};

NoticeSystem* NOTICESYSTEM();

// The notice screen's style lookup.
void AddNoticeSystemScreensHooks(ScreensHooks& hooks);
