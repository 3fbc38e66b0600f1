// The pages of a ride or a rail piece: the finances, the ride's peaks, its decay and the length of
// its track, the visitor counts.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/ScreensHooks.h"

#include <cmath>

namespace
{
std::wstring RidePageText(const wchar_t* label)
{
    return LANGUAGE()->GetText(label).textual;
}

// A peak cut to one decimal with its unit; a peak never measured (0) is unknown.
std::wstring RidePeakText(float value, const wchar_t* unit)
{
    if (value == 0.0f)
    {
        return RidePageText(L"unknown");
    }
    return WStringFromFloat(std::floor(value * 10.0f) * 0.1f) + RidePageText(unit);
}

void FillRideRows(const GameObjectPtr& object, GuiObjectInfo& screen)
{
    // A refused row (a label that repeats, a layout with fewer rows) still takes its place, so
    // the rows keep their order whatever the language makes of the labels.
    std::uint32_t row = 0;
    if (object->HasFloat(MAXMOUNTEDVELOCITY))
    {
        screen.SetTextRow(RidePageText(L"maxmountedvelocity"), row++,
                          RidePeakText(*object->FloatAt(MAXMOUNTEDVELOCITY), L"velocityunit"));
    }
    if (object->HasFloat(MAXMOUNTEDACCELERATION))
    {
        screen.SetTextRow(RidePageText(L"maxmountedacceleration"), row++,
                          RidePeakText(*object->FloatAt(MAXMOUNTEDACCELERATION), L"accelerationunit"));
    }
    if (object->HasFloat(DECAY))
    {
        screen.SetBarRow(row++, RidePageText(L"decay"), 1.0f - *object->FloatAt(DECAY), true);
    }
    if (object->TestBool(RAIL) && object->TestBool(BUILDING))
    {
        // A piece that belongs to no track (length 0) has no length to show.
        const float length = ObjectInfoRailTrackLength(object->GetId());
        if (length > 0.0f)
        {
            screen.SetTextRow(RidePageText(L"railtracklength"), row++,
                              WStringFromFloat(std::floor(length * 0.1f) * 0.1f) + RidePageText(L"lengthunit"));
        }
    }
}
} // namespace

void GuiObjectInfo::FillRidePages(const GameObjectPtr& object, GuiObjectInfo& screen, std::int32_t page,
                                  bool skipPageBody)
{
    if (!object || skipPageBody)
    {
        return;
    }
    LANGUAGE()->SelectFolder(L"global");
    switch (page)
    {
    case PageStatistic:
        screen.FillFinances(object);
        break;
    case PageRide:
        FillRideRows(object, screen);
        break;
    case PageVisitors:
        screen.FillVisitorCounts(object);
        break;
    default:
        break;
    }
}
