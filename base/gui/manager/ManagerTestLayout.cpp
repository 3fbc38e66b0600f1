// A layout table shown on its own in a test container, its textures read afresh from disk, so a
// layout can be tried out while it is being drawn.
#include "base/gui/components/Manager.h"
#include "base/gui/controls/StandardButtonControllers.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/gui/layers/ContainerLoad.h"
#include "base/gui/manager/TestContainer.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"

namespace gui
{
namespace
{
constexpr int kTestLayoutFadeSteps = 20;
} // namespace

TestContainer* Manager::ShowTestLayout(const std::wstring& fileName, Container* parent, const std::wstring& folder)
{
    auto* container = new TestContainer(parent);
    AddFadeShowHideControllers(container, 1.0f, kTestLayoutFadeSteps, kTestLayoutFadeSteps);
    std::wstring layerName;
    GetFileTitle(layerName, fileName, true);
    const std::wstring tablePath = folder + L"\\" + fileName;
    // A folder named like "1024x768" holds the layouts of one screen relation.
    std::wstring relation;
    GetFileTitle(relation, folder, true);
    if (relation.find(L'x') == std::wstring::npos)
    {
        relation.clear();
    }
    const std::vector<std::wstring> textureFolders = CollectLayoutTextureFolders(relation, layerName);
    GuiTextureManager* textures = GUITEXTUREMANAGER();
    textures->reload = true;
    if (!LoadContainerTable(tablePath, container, layerName, textureFolders, true))
    {
        LogConsoleFormat(LOGSOURCE(), L"Test layout # could not be read", tablePath);
    }
    textures->reload = false;
    container->PrepareTestLayout();
    container->Show();
    return container;
}
} // namespace gui
