// The header every refresh of an information panel starts with: name, rename button, price or
// fee line, maintenance, resale value or salary, irrigation and attractiveness or skill bars.
#include "base/Application/Application.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ValueText.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Text.h"
#include "base/gui/widgets/LifeBar.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiBaseObjectInfo.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ScreensHooks.h"
#include "game/screens/SpinControlUpdateFee.h"

#include <set>
#include <sstream>

namespace
{
// Null is accepted so that the hide lists in HideInfoWidgets and UpdateCommon can name every
// member unconditionally. An indication cell's bar relies on this, because BindIndicationGrid
// fills only the icon and the value.
void HidePart(gui::Component* component)
{
    if (component)
    {
        component->SetVisible(false);
    }
}

void ShowPart(gui::Component* component)
{
    if (component)
    {
        component->SetVisible(true);
    }
}

// Written as "not above" and "not below" so that a value that is not a number gives 0.
float Clamp01(float value)
{
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    return value < 1.0f ? value : 1.0f;
}

// Without an application object the answer is false, so the names are then drawn without their
// editor suffix.
bool EditorDialogOpen()
{
    Application* application = GetApplication();
    return application && application->IsEditorDialogOpen();
}

// Builds the header name of a terrain cell, which must not be null. The language folder is left on
// the cell's own folder, so the caller has to select its folder again before looking up further
// texts.
std::wstring CellName(const GameObjectPtr& cell)
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(cell->GetFolder());
    std::wstring text = language->GetText(cell->GetName()).textual;
    if (!EditorDialogOpen())
    {
        return text;
    }
    // With the editor dialog open the cell's data follow its name. A cell called "Meadow" with
    // CELL 12, height 3.5 and LOCKCOUNT 2 reads "Meadow [Idx: 12, H= 3.5, L= 2]"; a missing index
    // or height is written as 0, a missing lock count is left out.
    std::wostringstream out;
    out << text << L" [Idx: " << (cell->HasInt(CELL) ? *cell->IntAt(CELL) : 0) << L"," << L" H= "
        << (cell->HasVec3(TRANSLATION) ? cell->Vec3At(TRANSLATION)->z : 0.0f);
    if (cell->HasLong(LOCKCOUNT))
    {
        out << L", L= " << *cell->LongAt(LOCKCOUNT);
    }
    out << L"]";
    return out.str();
}
} // namespace

// Blanks the header before a new object is resolved, so nothing of the previous one stays if none
// is found. The admission charge text and picture are not in this list; UpdateCommon hides them
// itself once it has an object.
void GuiBaseObjectInfo::HideInfoWidgets()
{
    if (!loaded)
    {
        return;
    }
    GuiSetTextIfChanged(objectNameText, L"");
    for (gui::Component* part : std::initializer_list<gui::Component*>{
             editNameButton, salesPicture, salaryPicture, salesValueText, maintenancePicture, maintenanceValueText,
             attractivenessBar, feeSpinControl, satisfactionBar, satisfactionPicture, fillLevelPicture, workloadPicture,
             ageText, irrigationPicture, cashPicture, cashValueText})
    {
        HidePart(part);
    }
    for (IndicationCell& cell : indicationCells)
    {
        HidePart(cell.icon);
        HidePart(cell.bar);
        HidePart(cell.value);
    }
}

// Redraws the header and hands the resolved object back, so that the caller can go on with the
// page body. Null means that the panel is not loaded, is neither shown nor being shown, or has no
// object to show.
GameObjectPtr GuiBaseObjectInfo::UpdateCommon()
{
    if (!loaded || !(IsShown() || IsShowing()))
    {
        return GameObjectPtr();
    }
    // Marks the redraw as running. Each return below resets it first, and a new early return must
    // do the same or the panel would count as updating for good.
    updating = true;
    // The flags are compared as a whole value, not tested bit by bit: 1 and 16 give the short
    // trade header, while 17 gives the full one.
    const bool tradeView = variant == kVariantTradeShop && (tradeFlags == 1 || tradeFlags == 16);
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"global");
    HideInfoWidgets();
    SetTableMode(kModeFreeText);
    ShowTabs();
    GameObjectPtr object;
    bool isCell = false;
    ResolveObject(object, isCell);
    if (!object)
    {
        updating = false;
        return GameObjectPtr();
    }
    if (editNameButton)
    {
        // HideInfoWidgets has just hidden the button, so it comes back only for an object that
        // passes all these tests. A terrain cell never gets it, whatever EnablesObjectButton
        // answers.
        editNameButton->SetVisible(EnablesObjectButton() && !isCell && !object->TestBool(SHIT) &&
                                   !object->TestBool(WASTE) && !object->TestBool(JAMBLESSRAIL));
    }
    if (objectNameText)
    {
        std::wstring name;
        if (isCell)
        {
            name = CellName(object);
        }
        else
        {
            name = object->HasWString(OBJECTNAME) ? *object->WStringAt(OBJECTNAME) : std::wstring();
            if (EditorDialogOpen())
            {
                name += L" [ID: " + std::to_wstring(object->GetId()) + L"]";
            }
        }
        GuiSetTextIfChanged(objectNameText, name);
    }
    // Not a mere repeat of HideInfoWidgets: this list adds the admission charge picture and text,
    // which would otherwise keep the previous object's price when the new one has none.
    for (gui::Component* part : std::initializer_list<gui::Component*>{
             admissionChargePicture, admissionChargeValueText, satisfactionBar, satisfactionPicture, fillLevelPicture,
             workloadPicture, ageText, irrigationPicture, cashPicture, cashValueText, attractivenessBar, salesValueText,
             salesPicture, salaryPicture, maintenanceValueText, maintenancePicture})
    {
        HidePart(part);
    }
    for (IndicationCell& cell : indicationCells)
    {
        HidePart(cell.icon);
        HidePart(cell.bar);
        HidePart(cell.value);
    }
    // CellName may have switched to the cell's folder, so the common one is selected again.
    language->SelectFolder(L"global");
    if (tradeView)
    {
        // The trade header shows one amount: the salary of staff, the price of anything else. An
        // object without that key gives an empty text, and then both the text and its picture stay
        // hidden. Maintenance, resale value and the bars are skipped in this view.
        const KeyId key = object->TestBool(STAFF) ? SALARY : PRICE;
        const std::wstring text = object->HasLong(key) ? LongToWString(*object->LongAt(key)) : std::wstring();
        GuiSetTextIfChanged(admissionChargeValueText, text);
        if (!text.empty())
        {
            ShowPart(admissionChargeValueText);
            ShowPart(admissionChargePicture);
        }
        updating = false;
        return object;
    }
    DrawHeaderValues(object);
    language->SelectFolder(L"objectinfo");
    DrawHeaderBars(object);
    updating = false;
    return object;
}

// Expects its widgets hidden already, as UpdateCommon leaves them, and only switches on what
// applies to the object.
void GuiBaseObjectInfo::DrawHeaderValues(const GameObjectPtr& object)
{
    // The MAINTENANCE key only decides whether the line appears; the amount comes from the
    // computeMaintenance hook, not from the stored value.
    if (maintenanceValueText && object->HasLong(MAINTENANCE))
    {
        GuiSetTextIfChanged(maintenanceValueText,
                            LongToWString(ScreensHooks::Ask(&ScreensHooks::computeMaintenance, 0, object)));
        ShowPart(maintenanceValueText);
        ShowPart(maintenancePicture);
    }
    if (!salesValueText)
    {
        return;
    }
    std::wstring text;
    if (object->TestBool(STAFF))
    {
        ShowPart(salaryPicture);
        if (object->HasLong(SALARY))
        {
            text = LongToWString(*object->LongAt(SALARY));
        }
    }
    else if (!object->TestBool(GROUND))
    {
        ShowPart(salesPicture);
        // The resale value covers everything in focus, not just the object passed in, which only
        // selects this branch. Focused objects worth 100, 250 and 50 add up to 400. The set counts
        // each id once.
        std::set<std::uint32_t> focused;
        if (SingletonExists<CFocusSystemImpl>())
        {
            FOCUSSYSTEM()->CollectFocusObjects(focused);
        }
        std::int64_t sum = 0;
        bool sellable = false;
        for (std::uint32_t id : focused)
        {
            const GameObjectPtr other =
                SingletonExists<GameObjectManager>() ? GAMEOBJECTMANAGER()->ObjectOrNull(id) : GameObjectPtr();
            // A focused id may no longer resolve to an object; it then adds nothing to the sum.
            if (!other)
            {
                continue;
            }
            bool flag = false;
            sum += ScreensHooks::Ask(&ScreensHooks::getResaleValue, 0, other, flag);
            sellable = flag;
        }
        if (sellable)
        {
            text = std::to_wstring(sum);
        }
        else
        {
            // Also reached when nothing is focused or there is no focus system, which takes back
            // the picture shown above.
            HidePart(salesPicture);
        }
    }
    GuiSetTextIfChanged(salesValueText, text);
    if (!text.empty())
    {
        ShowPart(salesValueText);
    }
    // The value text serves for salary and resale alike, so it borrows the tooltip of whichever
    // picture is in use. This has to follow the branches above, which decide the visibility of the
    // salary picture.
    const gui::Picture* tipSource = salaryPicture && salaryPicture->IsVisible() ? salaryPicture : salesPicture;
    if (tipSource)
    {
        salesValueText->SetToolTip(tipSource->GetToolTip());
    }
}

void GuiBaseObjectInfo::DrawHeaderBars(const GameObjectPtr& object)
{
    // Ground has no satisfaction to show, so its irrigation is drawn on the satisfaction bar, with
    // the irrigation picture beside it.
    if (satisfactionBar && object->TestBool(GROUND) && object->HasFloat(IRRIGATION))
    {
        const float irrigation = *object->FloatAt(IRRIGATION);
        ShowPart(satisfactionBar);
        if (satisfactionBar->fullPicture)
        {
            // The comparison is strict: at the default threshold of 0.5 an irrigation of 0.3
            // switches this picture on, and exactly 0.5 switches it off.
            satisfactionBar->fullPicture->SetVisible(irrigation < barWarningThreshold);
        }
        satisfactionBar->SetFillFraction(irrigation);
        ShowPart(irrigationPicture);
    }
    if (!attractivenessBar)
    {
        return;
    }
    // The value becomes the fill of the bar and the limit its second fraction. One step is worth
    // 0.2, so five steps make a full bar.
    float value = 0.0f;
    float limit = 0.0f;
    if (object->HasFloat(ATTRACTIVENESS))
    {
        value = ScreensHooks::Ask(&ScreensHooks::computeAttractiveness, 0.0f, object) * 0.2f;
        limit = 1.0f;
    }
    else if (object->TestBool(VISITOR))
    {
        // A visitor without a stored level counts as level 1. Level 4 gives 0.8 for both the fill
        // and the limit.
        const std::uint32_t level = object->HasULong(ATTRACTIVENESSLEVEL) ? *object->ULongAt(ATTRACTIVENESSLEVEL) : 1;
        value = static_cast<float>(level) * 0.2f;
        limit = Clamp01(value);
    }
    else if (object->TestBool(STAFF))
    {
        const std::int32_t skills = ScreensHooks::Ask(&ScreensHooks::countSkills, 0, object);
        // With at most one skill there is no progress worth a bar. Otherwise the limit stands for
        // the skills there are and the fill for those completed: 2 of 4 gives a fill of 0.4 and a
        // limit of 0.8.
        if (skills <= 1)
        {
            HidePart(attractivenessBar);
            return;
        }
        value = static_cast<float>(ScreensHooks::Ask(&ScreensHooks::countCompletedSkills, 0, object)) * 0.2f;
        limit = Clamp01(static_cast<float>(skills) * 0.2f);
    }
    else
    {
        return;
    }
    ShowPart(attractivenessBar);
    attractivenessBar->SetFillFraction(value);
    // The second fraction is set as a plain field, so UpdateBars comes last, when both fractions
    // are in place.
    attractivenessBar->secondFraction = limit;
    attractivenessBar->UpdateBars();
}

void GuiBaseObjectInfo::ShowStatePictures(const GameObjectPtr& object, bool sexOfEnvironmentAnimals)
{
    const auto show = [](gui::Picture* picture, bool flag)
    {
        if (picture)
        {
            picture->SetVisible(flag);
        }
    };
    // All five go off first, so a null object leaves none showing and no state carries over from
    // the object before.
    for (gui::Picture* picture : {malePicture, femalePicture, pregnantPicture, pubescentPicture, sterilizedPicture})
    {
        show(picture, false);
    }
    if (!object)
    {
        return;
    }
    if (object->HasShort(SEX) && (sexOfEnvironmentAnimals || !object->TestBool(ENVIRONMENTANIMAL)))
    {
        const std::int16_t sex = *object->ShortAt(SEX);
        // 0 is female and 1 is male; any other value passes null, which the lambda ignores.
        show(sex == 0 ? femalePicture : (sex == 1 ? malePicture : nullptr), true);
    }
    if (object->TestBool(ANIMAL))
    {
        // The order is a ranking, and at most one of the three pictures appears: pregnancy hides
        // sterility, and readiness to breed is asked only when neither applies.
        if (CommandIsAnimalPregnant(object))
        {
            show(pregnantPicture, true);
        }
        else if (object->TestBool(STERILE))
        {
            show(sterilizedPicture, true);
        }
        else if (CommandCanAnimalBreed(object))
        {
            show(pubescentPicture, true);
        }
    }
}
