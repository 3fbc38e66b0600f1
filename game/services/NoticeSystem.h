#pragma once
// The notice styles: read at start-up from the first data folder that holds "notice.ini" (a
// section per notice name; "defaultsettings" gives what the others leave out: "FontName",
// "FontSize", "FontColor" with up to four values by position, "AutoFadeOut" in seconds) and
// looked up by exact name for the notice screen.
#include "game/screens/ScreensHooks.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IniFile;

// One notice's style.
struct NoticeRecord
{
    std::string name;
    std::wstring fontName = L"Arial";
    std::int32_t fontSize = 14;
    // Red, green, blue, alpha as written; the notice screen clamps them.
    std::array<float, 4> fontColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Seconds; 0 or less keeps the notice until it is closed.
    float autoFadeOut = -1.0f;
};

class NoticeSystem
{
public:
    NoticeSystem();
    virtual ~NoticeSystem();
    NoticeSystem(const NoticeSystem&) = delete;
    NoticeSystem& operator=(const NoticeSystem&) = delete;

    // Empties the notice list (the defaults stay).
    void Clear();
    // Appends a record per section of the first "notice.ini" the folders hold, each started from
    // the current defaults. With defaultsOnly only "defaultsettings" is read, and it becomes the
    // defaults (its absence is logged). The game calls it with true, then with false.
    void Initialize(const std::vector<std::wstring>& folders, bool defaultsOnly);
    // The first record of exactly that name; null when there is none.
    const NoticeRecord* FindNotice(const std::string& name) const;

private:
    void ReadKeys(IniFile& file, const std::string& section, NoticeRecord& record) const;

    NoticeRecord m_defaults;
    std::vector<NoticeRecord> m_notices;
};

NoticeSystem* NOTICESYSTEM();

// The notice screen's style lookup.
void AddNoticeSystemScreensHooks(ScreensHooks& hooks);
