// The detail area of the map selections: the selected level's header, picture, description,
// start values and options.
#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/gui/widgets/ScrollBar.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/XMLDocument.h"
#include "game/screens/GuiBaseMapSelection.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiWaitCursor.h"
#include "game/screens/LevelAccessRecords.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlStartCredits.h"

#include <algorithm>
#include <array>

namespace
{
// ReadMapInfo accepts a level file only when its "game" string equals one of these codes.
constexpr std::array<std::string_view, 4> kEditionCodes = {"dvk2", "dvk3", "tr1", "qm1"};
// "numtiles" is in every level file from this version on.
constexpr std::int32_t kTileCountVersion = 4;

// The saved game's path with its extension replaced by ".png".
std::wstring SavedGamePicture(const std::wstring& savePath)
{
    // Only the last dot counts: "a.b.sav" gives "a.b.png". Without a dot the result is empty,
    // which LoadPicture answers with null.
    const std::size_t dot = savePath.find_last_of(L'.');
    return dot == std::wstring::npos ? std::wstring() : savePath.substr(0, dot) + L".png";
}

gui::GuiTexture* LoadPicture(const std::wstring& path)
{
    // Null means "no picture here" and lets ShowMapShot go on to the next place.
    if (path.empty() || !FileExists(path))
    {
        return nullptr;
    }
    return gui::GUITEXTUREMANAGER()->LoadTexture(path);
}

std::vector<std::wstring> DataFolders()
{
    // Without an application the list is empty, so the folder loop in ShowMapShot does not run.
    const Application* application = GetApplication();
    return application ? application->GetInitFolders() : std::vector<std::wstring>();
}
} // namespace

// Collects everything in locals and writes to the entry only after the document is closed, so
// every early return leaves the entry untouched. headerRead then stays false, and ShowSelectedMap
// tries again the next time the level is shown.
bool GuiBaseMapSelection::ReadMapInfo(std::uint32_t index)
{
    if (index >= m_entries.size())
    {
        return false;
    }
    MapEntry& entry = m_entries[index];
    const GuiWaitCursor cursor;
    // A saved game goes before the level file, so a saved level shows the credits and park level
    // it was saved with. An empty save path falls back to the level file.
    std::wstring path = entry.saved ? GetLevelSaveGamePath(entry.name) : std::wstring();
    if (path.empty())
    {
        // Missions carry no folder: their files lie in the level access's map folders.
        path = entry.folder.empty() ? FindLevelMapPath(entry.name + entry.extension)
                                    : entry.folder + L"\\" + entry.name + entry.extension;
    }
    XMLDocument document;
    if (path.empty() || !document.Open(path, XMLDocument::kRead))
    {
        return false;
    }
    std::string edition;
    std::int32_t version = 0;
    if (!document.GetString("game", edition, true) ||
        std::find(kEditionCodes.begin(), kEditionCodes.end(), edition) == kEditionCodes.end() ||
        !document.GetLong("version", version, true))
    {
        return false;
    }
    std::uint32_t tileCount = 0;
    if (document.Enter("ground", true))
    {
        std::int32_t tiles = 0;
        const bool hasTiles = document.GetLong("numtiles", tiles, true);
        document.Leave();
        // From version 4 on, a "ground" block without "numtiles" rejects the file. For older
        // versions the count stays 0, even if a number was read.
        if (version >= kTileCountVersion)
        {
            if (!hasTiles)
            {
                return false;
            }
            tileCount = static_cast<std::uint32_t>(tiles);
        }
    }
    std::int64_t credits = 0;
    if (document.Enter("ecosim", true))
    {
        document.GetInt64("deposit", credits, true);
        document.Leave();
    }
    // Keeps the entry's present level unless the month data yields one.
    std::int32_t parkLevel = entry.startParkLevel;
    bool parkLevelRead = false;
    if (document.Enter("monthdata", true))
    {
        // The months are child blocks numbered from 0, and the last one holds the current level:
        // with 12 months, block "11" is entered. With 0 months the level lies directly in
        // "monthdata". If the last block cannot be entered, parkLevelRead stays false and the
        // entry keeps its level.
        std::uint32_t months = 0;
        if (document.GetULong("monthdatasize", months, true))
        {
            std::int32_t level = 0;
            if (months == 0)
            {
                document.GetInt("parklevel", level, true);
                parkLevelRead = true;
            }
            else if (document.Enter(std::to_string(months - 1), true))
            {
                document.GetInt("parklevel", level, true);
                document.Leave();
                parkLevelRead = true;
            }
            parkLevel = parkLevelRead ? level : parkLevel;
        }
        // Each successful Enter needs its own Leave, or the reads that follow would start inside
        // the wrong block.
        document.Leave();
    }
    LevelSettingsRecord record;
    // Has to run before Close, as it reads from the open document.
    const bool settingsRead = ReadLevelSettingsFlags(document, record);
    document.Close();

    entry.tileCount = tileCount;
    // The current and the default value start out equal; the default keeps what the file says when
    // the current one is changed.
    entry.startCredits = credits;
    entry.defaultStartCredits = credits;
    if (parkLevelRead)
    {
        entry.startParkLevel = parkLevel;
        entry.defaultStartParkLevel = parkLevel;
    }
    // Starting from 0 also drops kParkLevelChanged and kCreditsChanged, which fits the start
    // values just replaced by those of the file.
    entry.optionFlags = 0;
    if (settingsRead)
    {
        entry.optionFlags |= record.unlimitedCreditLine ? kOptionUnlimitedCreditLine : 0;
        entry.optionFlags |= record.unlockedFacilities ? kOptionUnlockedFacilities : 0;
    }
    entry.headerRead = true;
    return true;
}

void GuiBaseMapSelection::ShowMapShot(const MapEntry& entry)
{
    if (!m_mapShot)
    {
        return;
    }
    gui::GuiTexture* texture = nullptr;
    // Local and workshop levels have their picture beside the level file. For other kinds the
    // saved game's picture comes first, then "levelshots" in each data folder in order; the first
    // picture found wins.
    if (entry.kind == LevelKind::kLocal || entry.kind == LevelKind::kWorkshop)
    {
        texture = LoadPicture(entry.folder + L"\\" + entry.name + L".png");
    }
    else
    {
        if (entry.saved)
        {
            texture = LoadPicture(SavedGamePicture(GetLevelSaveGamePath(entry.name)));
        }
        for (const std::wstring& folder : DataFolders())
        {
            if (texture)
            {
                break;
            }
            texture = LoadPicture(folder + L"\\levelshots\\" + entry.name + L".png");
        }
    }
    // The pool hands back the texture the picture already holds when the same level shows again
    // (no further reference): releasing it then would end the picture being shown.
    if (m_mapShot->texture && m_mapShot->texture != m_defaultMapShotTexture && m_mapShot->texture != texture)
    {
        // The layout's own texture is exempt from the release because it is needed again for
        // levels without a picture.
        gui::GUITEXTUREMANAGER()->Release(m_mapShot->texture);
        m_mapShot->texture = nullptr;
    }
    if (texture)
    {
        m_mapShot->SetTexture(texture, 1.0f, 1.0f);
        m_mapShot->SetUVPos(0.0f, 0.0f, false);
        m_mapShot->SetUVSize(1.0f, 1.0f, false);
        m_mapShot->UpdateLayout();
        m_mapShot->SetVisible(true);
        return;
    }
    // Without a picture the control goes back to the layout's texture and is hidden. It then holds
    // no loaded texture, so the next call has nothing to release.
    m_mapShot->texture = nullptr;
    if (m_defaultMapShotTexture)
    {
        m_mapShot->SetTexture(m_defaultMapShotTexture, 1.0f, 1.0f);
    }
    m_mapShot->UpdateLayout();
    m_mapShot->SetVisible(false);
}

void GuiBaseMapSelection::ShowDescription(const MapEntry& entry)
{
    if (!m_descriptionText)
    {
        return;
    }
    LanguageImpl* language = LANGUAGE();
    // A level with no description of its own shows none, never the one of the level shown before.
    std::wstring title;
    // Handed to FindContentItem together with the title, but only the description is shown. If
    // there is no content back end or the item is not found, a workshop level ends in the last
    // branch with an empty text.
    std::wstring description;
    if (entry.kind == LevelKind::kOwnSet)
    {
        // GetText looks in the folder selected last, so the folder is chosen right before each
        // lookup. The key here is the lower-cased file title.
        language->SelectFolder(L"mapdescription");
        m_descriptionText->SetText(language->GetText(entry.name).textual, true);
    }
    else if (entry.kind == LevelKind::kWorkshop && HasContentBackEnd() &&
             FindContentItem(entry.itemIndex, title, description))
    {
        m_descriptionText->SetText(description, true);
    }
    else if (entry.kind == LevelKind::kLocal && !entry.linkedItemText.empty())
    {
        language->SelectFolder(L"mapselection");
        m_descriptionText->SetText(language->GetText(L"linkedugcitemid").textual + L": " + entry.linkedItemText, true);
    }
    else
    {
        m_descriptionText->SetText(std::wstring(), true);
    }
}

void GuiBaseMapSelection::ShowOptions(const MapEntry& entry)
{
    // The enable and disable vectors may differ in length in the layout: walk the shorter one,
    // and the pictures only where they exist.
    const std::size_t count = std::min(m_enableButtons.size(), m_disableButtons.size());
    // Fixed options appear as plain pictures instead of buttons, so they can be seen but not
    // clicked.
    const bool fixed = entry.saved || m_allSettingsFixed;
    for (std::size_t i = 0; i < count; ++i)
    {
        // Option i is bit i of optionFlags. With flags 2 and nothing fixed, option 0 shows its
        // disable button and option 1 its enable button; when fixed, the matching pictures show
        // instead.
        const bool set = (entry.optionFlags & (1u << i)) != 0;
        m_enableButtons[i]->SetVisible(!fixed && set);
        m_disableButtons[i]->SetVisible(!fixed && !set);
        if (i < m_enablePictures.size())
        {
            m_enablePictures[i]->SetVisible(fixed && set);
        }
        if (i < m_disablePictures.size())
        {
            m_disablePictures[i]->SetVisible(fixed && !set);
        }
    }
}

void GuiBaseMapSelection::ShowSelectedMap()
{
    // kNoSelection is the largest 32-bit value, so this one test covers both "nothing selected"
    // and an index beyond the list.
    if (m_selected >= m_entries.size())
    {
        return;
    }
    if (!m_entries[m_selected].headerRead)
    {
        // The result is not needed: after a failed read the entry is shown with the values it
        // already has.
        ReadMapInfo(m_selected);
    }
    const MapEntry& entry = m_entries[m_selected];
    if (m_descriptionArea && m_descriptionArea->verticalBar)
    {
        m_descriptionArea->verticalBar->SetPosition(0.0f);
    }
    if (m_descriptionText)
    {
        m_descriptionText->SetRelRect(0.0f, 0.0f, 0.99f, 0.99f, true);
    }
    if (m_sizeText)
    {
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(L"global");
        // The one count serves for both sides of the key: 16 tiles look up "mapsize16x16".
        const std::wstring tiles = WStringFromInt(static_cast<std::int32_t>(entry.tileCount));
        m_sizeText->SetText(language->GetText(L"mapsize" + tiles + L"x" + tiles).textual, true);
    }
    ShowMapShot(entry);
    ShowDescription(entry);
    if (m_creditsText)
    {
        m_creditsText->SetText(WStringFromInt64(entry.startCredits), true);
    }
    if (m_levelBar)
    {
        // Each park level fills a fifth of the bar: level 3 gives 0.6, and level 5 or more gives a
        // full bar.
        m_levelBar->SetFillFraction(std::clamp(static_cast<float>(entry.startParkLevel) * 0.2f, 0.0f, 1.0f));
        m_levelBar->UpdateBars();
    }
    if (m_continueButton)
    {
        // A saved game can be continued even when the level itself is not available.
        m_continueButton->SetEnabled(entry.available || entry.saved);
    }
    if (m_restartButton)
    {
        m_restartButton->SetEnabled(entry.saved);
    }
    ShowOptions(entry);
    // Stricter than the test in ShowOptions: m_startValuesFixed locks the credits and the park
    // level but leaves the option buttons usable.
    const bool editable = !entry.saved && !m_startValuesFixed && !m_allSettingsFixed;
    // The casts bring the different control types to their common base so that one loop can serve
    // them; controls that are null are skipped.
    for (gui::Component* control :
         {static_cast<gui::Component*>(m_creditsSpin), static_cast<gui::Component*>(m_increaseLevel),
          static_cast<gui::Component*>(m_decreaseLevel)})
    {
        if (control)
        {
            control->SetEnabled(editable);
        }
    }
    if (m_descriptionArea)
    {
        // Comes after ShowDescription has replaced the text, so that the area is laid out and
        // scrolled with the new content.
        m_descriptionArea->ChildrenChanged();
        m_descriptionArea->ScrollToTop();
        m_descriptionArea->UpdateLayout();
    }
}
