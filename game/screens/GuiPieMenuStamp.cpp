// Stamping an object and continuing a fence: both build from the clicked piece's base data
// object, within the park level unless an editor dialog is open.
#include "base/Application/Application.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/DeselectGameObject.h"
#include "game/screens/GuiPieMenuBuildingActions.h"
#include "game/screens/GuiPieMenuTerms.h"
#include "game/screens/ScreensHooks.h"

namespace
{
constexpr std::int32_t kFenceDisplayMode = 2;

bool StampEditorDialogOpen()
{
    // A missing application counts as no open dialog, so the tests of data object and park level
    // stay in force.
    Application* application = GetApplication();
    return application && application->IsEditorDialogOpen();
}

float StampParkLevel()
{
    return static_cast<float>(ScreensHooks::Ask(&ScreensHooks::getParkLevel, 0));
}

// "notbuildable" set on the data object (looked up first: the getter would add it).
bool IsDataNotBuildable(const DataObjectRef& data)
{
    // A data object without the entry counts as buildable.
    return Config::HasBool("notbuildable", data) && Config::GetBool("notbuildable", data, nullptr, false);
}

bool IsDataAboveParkLevel(const DataObjectRef& data)
{
    // The comparison is strict: at park level 3 a piece with attractiveness 3 is still allowed and
    // one with 4 is not. A data object without the value is never above the level.
    return Config::HasFloat("attractiveness", data) &&
           Config::GetFloat("attractiveness", data, nullptr, 0.0f) > StampParkLevel();
}

// Stamp cuts at "_f" for a fence piece, else at "_j".
std::wstring StampBaseName(const GameObjectPtr& object)
{
    // A fence piece named oak_f_02 gives oak, and so does a piece without FENCE named oak_j_1.
    return CutPieceSuffix(object->GetName(), pie_terms::IsSet(object, FENCE) ? L"_f" : L"_j");
}

// Add fence cuts at the last "_j" when there is one, else at the last "_f".
std::wstring FenceBaseName(const GameObjectPtr& object)
{
    const std::wstring& name = object->GetName();
    // Any "_j" takes precedence over "_f": a_f_j1 is cut to a_f, and only a name without "_j",
    // such as a_f1, is cut to a.
    return CutPieceSuffix(name, name.rfind(L"_j") != std::wstring::npos ? L"_j" : L"_f");
}

void SetPieceDisplayMode(std::int32_t mode)
{
    if (SingletonExists<GraphicSystemImpl>())
    {
        GRAPHICSYSTEM()->placementOverlayKind = mode;
    }
}
} // namespace

std::wstring CutPieceSuffix(const std::wstring& name, const std::wstring& suffix)
{
    // The last occurrence counts, and everything from it on is dropped: wood_f_f2 cut at "_f"
    // gives wood_f. A name without the suffix comes back whole.
    const std::size_t at = name.rfind(suffix);
    return at == std::wstring::npos ? name : name.substr(0, at);
}

bool GuiPieMenuStamp::IsApplicable(GameObjectPtr object)
{
    using namespace pie_terms;
    if (!object)
    {
        return false;
    }
    // One matching group is enough, and an exclusion holds only within its own group. A DECORATION
    // that is also a RIDE fails the decoration test but still passes through RIDE.
    if (IsSet(object, GROUND) || (IsSet(object, DECORATION) && !IsAnySet(object, {RIDE, ENTERTAINMENT})) ||
        IsSet(object, PLANT) || (IsSet(object, GATE) && !IsSet(object, BUILDING)) ||
        (IsSet(object, SERVICE) && !IsSet(object, VEHICLE)) ||
        (IsSet(object, ANIMALDEVICE) && !IsSet(object, NOTBUILDABLE)) || IsSet(object, RIDE) ||
        (IsSet(object, ANIMAL) && !IsSet(object, ENVIRONMENTANIMAL)) || IsSet(object, STAFF) ||
        IsSet(object, FOODPRODUCTION))
    {
        return true;
    }
    // From here on only fence and jamb pieces are left, and those that are also jambless rails or
    // catwalks are turned away.
    if (!IsAnySet(object, {FENCE, JAMB}) || IsAnySet(object, {JAMBLESSRAIL, CATWALK}))
    {
        return false;
    }
    // This comes before the lookup, so with an editor dialog open even a piece without a base data
    // object can be stamped.
    if (StampEditorDialogOpen())
    {
        return true;
    }
    const std::wstring base = StampBaseName(object);
    // Existence is tested before a DataObjectRef is made, here and in the methods below, so a
    // reference is only made to a data object known to exist.
    if (!DataObjectExists(base, object->GetFolder()))
    {
        return false;
    }
    return !IsDataNotBuildable(DataObjectRef(base, object->GetFolder()));
}

bool GuiPieMenuStamp::IsEnabled(GameObjectPtr object)
{
    using namespace pie_terms;
    if (!object)
    {
        return false;
    }
    // An open editor dialog lifts the park level limit and the breeding condition alike.
    if (StampEditorDialogOpen())
    {
        return true;
    }
    // The object's own attractiveness is tested first. A fence or jamb piece must then also pass
    // with that of its base data object, which may be a different value.
    if (object->HasFloat(ATTRACTIVENESS) && *object->FloatAt(ATTRACTIVENESS) > StampParkLevel())
    {
        return false;
    }
    if (IsAnySet(object, {FENCE, JAMB}) && !IsAnySet(object, {JAMBLESSRAIL, CATWALK}))
    {
        const std::wstring base = StampBaseName(object);
        if (!DataObjectExists(base, object->GetFolder()) ||
            IsDataAboveParkLevel(DataObjectRef(base, object->GetFolder())))
        {
            return false;
        }
    }
    // Only animals are asked about breeding. One that can't breed is not enabled, though
    // IsApplicable may accept it.
    return !(IsSet(object, ANIMAL) && !CommandCanAnimalBreed(object));
}

void GuiPieMenuStamp::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (!target || !IsApplicable(target))
    {
        return;
    }
    // The old selection is cleared before the target becomes the build object; the local pointer
    // keeps the target at hand meanwhile.
    DeselectGameObject(false);
    CommandSelectBuildObject(target);
    ScreensHooks::Tell(&ScreensHooks::setBuildDisplayMode, target->GetFolder());
}

bool GuiPieMenuAddFence::IsApplicable(GameObjectPtr object)
{
    // Unlike stamping, this doesn't turn away jambless rails and catwalks, as long as they have
    // JAMB or FENCE.
    if (!object || !pie_terms::IsAnySet(object, {JAMB, FENCE}))
    {
        return false;
    }
    if (StampEditorDialogOpen())
    {
        return true;
    }
    const std::wstring base = FenceBaseName(object);
    if (!DataObjectExists(base, object->GetFolder()))
    {
        return false;
    }
    return !IsDataNotBuildable(DataObjectRef(base, object->GetFolder()));
}

bool GuiPieMenuAddFence::IsEnabled(GameObjectPtr object)
{
    if (!object)
    {
        return false;
    }
    if (StampEditorDialogOpen())
    {
        return true;
    }
    const std::wstring base = FenceBaseName(object);
    // A missing base data object disables the action, and the short circuit keeps the park level
    // test from running on it.
    return DataObjectExists(base, object->GetFolder()) &&
           !IsDataAboveParkLevel(DataObjectRef(base, object->GetFolder()));
}

void GuiPieMenuAddFence::Execute()
{
    const GameObjectPtr target = GetTargetObject();
    if (!target || !pie_terms::IsAnySet(target, {JAMB, FENCE}))
    {
        return;
    }
    // The display mode changes only after the command reports success, so a refused fence leaves
    // the current mode as it was.
    if (CommandAddFenceFromObject(target))
    {
        SetPieceDisplayMode(kFenceDisplayMode);
    }
}
