/*
 * Builds a tree of GUI components from a text table with one row for each component or grid of
 * components. LoadContainer picks the layout file and the texture folders for the current screen
 * and passes them to LoadContainerTable, which reads each row into a RowData, creates its
 * components by type word and then sets tooltip, position and size. A row finds its parent by name
 * among what already exists, so parents have to stand above their children. Texture and sub-folder
 * lookups are cached for the length of one table, and the drawing order is put right once at the
 * end.
 */
#include "base/gui/layers/ContainerLoad.h"

#include "base/Application/LanguageImpl.h"
#include "base/Application/ObjectFolders.h"
#include "base/data/DatabaseFile.h"
#include "base/gui/components/Container.h"
#include "base/gui/components/Manager.h"
#include "base/gui/controls/Animation.h"
#include "base/gui/controls/Box.h"
#include "base/gui/controls/Button.h"
#include "base/gui/controls/Checkbox.h"
#include "base/gui/controls/Picture.h"
#include "base/gui/controls/Radiobutton.h"
#include "base/gui/controls/Text.h"
#include "base/gui/core/GuiApplication.h"
#include "base/gui/widgets/EditText.h"
#include "base/gui/widgets/GuiWindow.h"
#include "base/gui/widgets/ScrollableContainer.h"
#include "base/gui/widgets/Slider.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "platform/win32/FileApi.h"

#include <algorithm>
#include <cwctype>
#include <locale>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace gui
{
namespace
{
// Folds one character at a time, so the length stays the same.
std::wstring LowerCase(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// The columns of one table and how its cells read. A column the table lacks reads as empty
// cells, so every number falls back to its default.
class LayoutTable
{
public:
    // Only a reference is kept: the file has to outlive the table, and so do the cells that Cell
    // returns from it.
    explicit LayoutTable(const DatabaseFile& file) : m_file(file) {}

    bool Has(const wchar_t* column) const
    {
        std::uint16_t index = 0;
        return m_file.FindColumn(column, index);
    }

    const std::wstring& Cell(const wchar_t* column, std::uint16_t row) const
    {
        std::uint16_t index = 0;
        return m_file.FindColumn(column, index) ? m_file.GetCell(index, row) : m_empty;
    }

    // Read as a formatted stream reads a number: blanks skipped, stopping at the first character
    // that cannot continue it ("12px" is 12). A cell without a number gives the default, so no
    // unset value becomes a position or a size.
    std::int64_t Integer(const wchar_t* column, std::uint16_t row, std::int64_t fallback) const
    {
        // A number too large for the stream's type also fails to read and gives the default.
        std::wistringstream stream(Cell(column, row));
        // The classic locale keeps the reading of numbers independent of the program's global
        // locale: no digit grouping, and a point as the decimal sign in Float.
        stream.imbue(std::locale::classic());
        long long value = 0;
        return (stream >> value) ? static_cast<std::int64_t>(value) : fallback;
    }

    std::int16_t Signed16(const wchar_t* column, std::uint16_t row, std::int16_t fallback = 0) const
    {
        // The cast keeps the low 16 bits, so 40000 reads as -25536.
        return static_cast<std::int16_t>(Integer(column, row, fallback));
    }

    std::uint16_t Unsigned16(const wchar_t* column, std::uint16_t row, std::uint16_t fallback) const
    {
        // Negative numbers wrap here: -1 reads as 65535, which as a grid count is then held
        // against the cell limit in LoadContainerTable.
        return static_cast<std::uint16_t>(Integer(column, row, fallback));
    }

    float Float(const wchar_t* column, std::uint16_t row, float fallback) const
    {
        std::wistringstream stream(Cell(column, row));
        stream.imbue(std::locale::classic());
        float value = 0.0f;
        return (stream >> value) ? value : fallback;
    }

    std::uint16_t Rows() const { return m_file.GetRowCount(); }

private:
    const DatabaseFile& m_file;
    const std::wstring m_empty;
};

struct RowColor
{
    // Opaque black; a cell of six digits leaves the last byte, the alpha, at 255.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
};

// Two hex digits a byte; characters that are no digit add nothing. Only eight characters fit
// the four bytes: the rest is ignored.
RowColor ParseColor(const std::wstring& cell)
{
    // "FF8000" gives 255, 128, 0 and the default alpha 255: the first "f" sets 15 * 16 = 240 and
    // the second adds 15. An empty cell gives opaque black.
    RowColor color;
    const std::wstring lower = LowerCase(cell);
    const std::size_t count = std::min<std::size_t>(lower.size(), 8);
    for (std::size_t i = 0; i < count; ++i)
    {
        const wchar_t c = lower[i];
        int digit = 0;
        if (c >= L'0' && c <= L'9')
        {
            digit = c - L'0';
        }
        else if (c >= L'a' && c <= L'f')
        {
            digit = c - L'a' + 10;
        }
        std::uint8_t& byte = color.bytes[i / 2];
        if (i % 2 == 0)
        {
            // The high digit replaces the default and does not add to it, so an alpha given in the
            // cell starts from 0 and not from 255.
            byte = static_cast<std::uint8_t>(digit * 16);
        }
        else
        {
            byte = static_cast<std::uint8_t>(byte + digit);
        }
    }
    return color;
}

// The part after the last backslash, cut before its last ".".
std::wstring TextureBaseName(const std::wstring& cell)
{
    // "menu\ok.v2.tga" becomes "ok.v2". A forward slash separates folders as well, and a name
    // without a dot stays whole. The extension is dropped because FindLayoutTexture tries its own.
    std::wstring base = cell;
    const std::size_t slash = base.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
    {
        base.erase(0, slash + 1);
    }
    const std::size_t dot = base.rfind(L'.');
    if (dot != std::wstring::npos)
    {
        base.resize(dot);
    }
    return base;
}

// A copy of the label's entry: GetText's answer for a missing label is shared with the next miss.
// Without loaded tables the label stands for all its texts.
LanguageEntry LookUp(const std::wstring& label)
{
    LanguageImpl* language = LANGUAGE();
    if (!language->IsLoaded())
    {
        LanguageEntry entry;
        // The label in the hint field makes FinishComponent skip the tooltip outside debug mode,
        // since it compares the hint with the component's name.
        entry.textual = entry.textualplural = entry.hint = entry.audio = entry.description = label;
        return entry;
    }
    return language->GetText(label);
}

void SetCaptionOf(Component* component, const LanguageEntry& entry)
{
    if (entry.textual != component->name)
    {
        component->SetCaption(entry.textual);
    }
}

bool IsContainerWord(const std::wstring& word)
{
    return word == L"Container" || word == L"Layer" || word == L"ScrollableContainer" || word == L"Window";
}

// What one row tells every component it makes.
struct RowData
{
    std::wstring typeWord;
    std::wstring texturePath;
    bool textureFound = false;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool hasColor = false;
    RowColor color;
    bool vector = false;
    std::uint16_t numX = 1;
    std::uint16_t numY = 1;
    float vecUVOffsetX = 0.0f;
    float vecUVOffsetY = 0.0f;
    std::int16_t vecPixelOffsetX = 0;
    std::int16_t vecPixelOffsetY = 0;
};

Container* FindParent(Container* root, const std::wstring& parentName)
{
    // The types are tried in this order, so a plain container wins over a box of the same name.
    // The cast below relies on all four types being containers. A name that no search finds puts
    // the row directly under the root.
    for (GuiTypeId type : {GuiTypeContainer, GuiTypeBox, GuiTypeWindow, GuiTypeScrollableContainer})
    {
        if (Component* found = root->FindChild(parentName, type, false, false))
        {
            return static_cast<Container*>(found);
        }
    }
    return root;
}

Picture* MakeTexturePicture(const RowData& data)
{
    auto* picture = new Picture();
    picture->SetTextureByName(data.texturePath, data.offsetX, data.offsetY, data.scaleX, data.scaleY);
    return picture;
}

// The folder below which a texture folder's animations have their frame folders: a full folder
// (a drive or a leading backslash) as it stands, a bare one below "\menu\".
std::wstring LayoutAnimationRoot(const std::wstring& folder)
{
    // "skin" becomes "\menu\skin", while "C:\skin" and "\skin" stay as they are.
    const bool full = folder.find(L':') != std::wstring::npos || (!folder.empty() && folder.front() == L'\\');
    return full ? folder : L"\\menu\\" + folder;
}

// The sub-folders of each animation root (case-folded), listed once per table: every picture row
// asks each texture folder for a frame folder named after the component, and asking the file
// system for the frame files of each costs more than the rest of the row.
using SubFolderLists = std::unordered_map<std::wstring, std::unordered_set<std::wstring>>;

bool HasSubFolder(const std::wstring& root, const std::wstring& name, SubFolderLists& lists)
{
    // The entry is made before the folder is read, so a root that does not exist is remembered as
    // an empty set and is not asked for again. A folder created while the table loads may
    // therefore go unseen.
    auto [entry, added] = lists.try_emplace(root);
    if (added)
    {
        WIN32_FIND_DATAW found{};
        HANDLE find = FindFirstFileW((root + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE)
        {
            // FindFirstFileW has already delivered the first entry, so it is handled before the
            // next one is fetched.
            do
            {
                if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                {
                    // Names are folded here and again in the lookup below, because Windows file
                    // names normally ignore case.
                    entry->second.insert(LowerCase(found.cFileName));
                }
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
    }
    return entry->second.count(LowerCase(name)) != 0;
}

// What the rows of one table share besides the table itself.
struct TableContext
{
    // The caller's list, held by reference, so it has to live as long as the context.
    const std::vector<std::wstring>& textureFolders;
    // The group of the radio buttons being made; empty between groups.
    std::shared_ptr<RadiobuttonGroup> radioGroup;
    SubFolderLists subFolders;
};

// A layout edit field: the label's text in opaque black, no line limit, and a caret of the
// manager's white texture that blinks while the field is active and fades out while it is not.
EditText* MakeLayoutEditText(Container* parent, const std::wstring& componentName)
{
    auto* edit = new EditText(parent);
    edit->SetText(LookUp(componentName).textual);
    edit->SetColor(0.0f, 0.0f, 0.0f, 1.0f, true);
    edit->SetMaxLines(-1);
    edit->CreateBlinkingCaret(GUIMANAGER()->fillTexture);
    return edit;
}

// Makes the component of one grid cell; null for a type word the loader does not know.
Component* CreateByTypeWord(const RowData& data, Container* parent, const std::wstring& componentName,
                            const std::wstring& textureCell, const std::wstring& layerName, TableContext& context)
{
    // The component comes back already joined to its parent, either through its constructor or
    // through SetParent. The caller still has to set its name, place and size, and must have made
    // a radio group before a "Radiobutton" comes here. The words are compared exactly, case
    // included, after ReadRow has cut off any "_Vector" ending.
    const std::wstring& word = data.typeWord;
    if (word == L"Container" || word == L"Layer")
    {
        return new Container(parent, GuiTypeContainer);
    }
    if (word == L"Window")
    {
        // Made with the plain container type, which is the first type FindParent searches for.
        return new GuiWindow(parent, GuiTypeContainer);
    }
    if (word == L"ScrollableContainer")
    {
        return new ScrollableContainer(parent);
    }
    if (word == L"EditText" || word == L"EditBox")
    {
        return MakeLayoutEditText(parent, componentName);
    }
    if (word == L"Slider")
    {
        auto* slider = new Slider(parent);
        SetCaptionOf(slider, LookUp(componentName));
        return slider;
    }
    if (word == L"Text")
    {
        auto* text = new Text();
        text->SetParent(parent, true, true, true, true);
        text->SetText(LookUp(componentName).textual, true);
        if (data.hasColor)
        {
            // The color bytes become fractions of 1, so 128 gives about 0.502. Text is the only
            // kind here that uses the row's color.
            text->SetColor(data.color.bytes[0] / 255.0f, data.color.bytes[1] / 255.0f, data.color.bytes[2] / 255.0f,
                           data.color.bytes[3] / 255.0f, true);
        }
        return text;
    }
    if (word == L"ScrollBar")
    {
        Picture* picture = MakeTexturePicture(data);
        picture->SetParent(parent, true, true, true, true);
        SetCaptionOf(picture, LookUp(componentName));
        return picture;
    }
    if (word == L"Picture")
    {
        // An animation takes precedence over a still picture, and the first folder that has one
        // wins. The cached folder list is asked first, so files are probed only where a folder
        // named after the component exists.
        for (const std::wstring& folder : context.textureFolders)
        {
            std::wstring frameFolder;
            if (HasSubFolder(LayoutAnimationRoot(folder), componentName, context.subFolders) &&
                FindLayoutAnimation(folder, componentName, frameFolder))
            {
                auto* animation = new Animation();
                animation->SetParent(parent, true, true, true, true);
                animation->LoadFrames(componentName, frameFolder);
                SetCaptionOf(animation, LookUp(componentName));
                animation->running = true;
                return animation;
            }
        }
        auto* picture = new Picture();
        picture->SetParent(parent, true, true, true, true);
        if (data.textureFound)
        {
            picture->SetTextureByName(data.texturePath, data.offsetX, data.offsetY, data.scaleX, data.scaleY);
        }
        else
        {
            // The picture is still made without its texture, so the row keeps its place in the
            // layout and can serve under its name.
            LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Could not find texture # for gui #", textureCell, layerName);
        }
        SetCaptionOf(picture, LookUp(componentName));
        return picture;
    }
    if (word == L"Button" || word == L"GraphicButton")
    {
        auto* button = new Button(parent);
        button->name = componentName; // the registry keys on the name
        button->SetLayoutName(layerName);
        GUIMANAGER()->RegisterButton(button);
        // An empty Texture cell leaves the button without a picture; radio buttons, boxes and
        // checkboxes follow the same rule.
        if (!textureCell.empty())
        {
            button->SetPicture(MakeTexturePicture(data));
        }
        SetCaptionOf(button, LookUp(componentName));
        return button;
    }
    if (word == L"Radiobutton")
    {
        // Every radio button of an unbroken run gets the same group, which the caller holds in the
        // context and drops at the next component of another kind.
        auto* radiobutton = new Radiobutton(parent, context.radioGroup, true);
        if (!textureCell.empty())
        {
            radiobutton->SetPicture(MakeTexturePicture(data));
        }
        SetCaptionOf(radiobutton, LookUp(componentName));
        return radiobutton;
    }
    if (word == L"Box")
    {
        auto* box = new Box(parent);
        if (!textureCell.empty())
        {
            box->SetPicture(MakeTexturePicture(data));
        }
        return box;
    }
    if (word == L"Checkbox")
    {
        auto* checkbox = new Checkbox(parent);
        if (!textureCell.empty())
        {
            checkbox->SetPicture(MakeTexturePicture(data));
        }
        SetCaptionOf(checkbox, LookUp(componentName));
        return checkbox;
    }
    return nullptr;
}

// Runs after the component has its name, because the label lookup and the hint comparisons use it.
// The x and y arguments are the column and row within the grid, both 0 for a row that is no grid.
void FinishComponent(Component* component, const LayoutTable& table, std::uint16_t row, const RowData& data,
                     std::int32_t x, std::int32_t y, const std::wstring& layerName, bool debug)
{
    const LanguageEntry entry = LookUp(component->name);
    // Through SetToolTip, so the component also knows it has one to show.
    if (!debug)
    {
        if (entry.hint != component->name)
        {
            component->SetToolTip(entry.hint);
        }
    }
    else if (!IsContainerWord(data.typeWord))
    {
        // A hint that is just the name in square brackets gets the layer put in front: "[Ok]" in
        // layer "Menu" shows as "Menu\[Ok]". Containers are left out of this.
        component->SetToolTip(entry.hint != L"[" + component->name + L"]" ? entry.hint
                                                                          : layerName + L"\\" + entry.hint);
    }

    // Relative placing needs both UV cells. If either is empty, both axes come from the pixel
    // cells, where an empty one counts as 0.
    if (!table.Cell(L"UVPosX", row).empty() && !table.Cell(L"UVPosY", row).empty())
    {
        // With UVPosX 0.1 and an offset of 0.25, the third column (x = 2) lands at 0.6.
        component->SetRelPos(table.Float(L"UVPosX", row, 0.0f) + static_cast<float>(x) * data.vecUVOffsetX,
                             table.Float(L"UVPosY", row, 0.0f) + static_cast<float>(y) * data.vecUVOffsetY, true);
    }
    else
    {
        // The same step in pixels: PixelPosX 10 with an offset of 32 puts the third column at 74.
        component->SetPixelPos(table.Signed16(L"PixelPosX", row) + x * data.vecPixelOffsetX,
                               table.Signed16(L"PixelPosY", row) + y * data.vecPixelOffsetY, true);
    }
    // Size is chosen apart from position, so a row may be placed in pixels and sized relatively.
    // No offset applies, as every cell of a grid has the same size.
    if (!table.Cell(L"UVSizeX", row).empty() && !table.Cell(L"UVSizeY", row).empty())
    {
        component->SetRelSize(table.Float(L"UVSizeX", row, 0.0f), table.Float(L"UVSizeY", row, 0.0f), true);
    }
    else
    {
        component->SetPixelSize(table.Unsigned16(L"PixelSizeX", row, 0), table.Unsigned16(L"PixelSizeY", row, 0), true);
    }
    if (data.vector)
    {
        // Stored so that a cell can later be told apart by its place in the grid; rows without
        // "_Vector" keep the component's own defaults.
        component->vectorSizeX = data.numX;
        component->vectorSizeY = data.numY;
        component->vectorColumn = x;
        component->vectorRow = y;
    }
}

// Each row draws over the rows above it, whichever way its kind joined its parent (texts and
// pictures at the front, the other kinds at the back, where every picture covered them): the
// table's order is what its author sees. The rows of one parent go before its other children,
// the last row first, as drawing runs from the back of the list to the front.
void StackInTableOrder(const std::vector<Component*>& created)
{
    // Rows A, B and C under a parent that already had a child P end up as C, B, A, P. Drawn from
    // the back, that gives P, A, B and C on top.
    std::unordered_map<Container*, std::vector<Component*>> rowsOf;
    std::vector<Container*> parents;
    for (Component* component : created)
    {
        if (!component->parent)
        {
            continue;
        }
        std::vector<Component*>& rows = rowsOf[component->parent];
        // An empty list means the parent is met for the first time, so each parent is noted once.
        if (rows.empty())
        {
            parents.push_back(component->parent);
        }
        rows.push_back(component);
    }
    for (Container* parent : parents)
    {
        const std::vector<Component*>& rows = rowsOf[parent];
        const std::unordered_set<Component*> fromTable(rows.begin(), rows.end());
        std::vector<Component*> ordered(rows.rbegin(), rows.rend());
        for (Component* child : parent->children)
        {
            // Children that did not come from this table, such as those a target had before
            // loading, keep their order among themselves and end up behind the rows.
            if (!fromTable.contains(child))
            {
                ordered.push_back(child);
            }
        }
        // Replaces the whole list, so everything that was in it must have been carried over above;
        // the components themselves are not touched.
        parent->children = std::move(ordered);
    }
}

// Where each texture base name of one table was found: rows share their textures, and asking
// the file system again for each costs more than the rest of the row.
struct TextureLookup
{
    std::wstring path;
    bool found = false;
};
using TextureLookups = std::unordered_map<std::wstring, TextureLookup>;

const TextureLookup& LookUpTexture(const std::wstring& base, const std::vector<std::wstring>& textureFolders,
                                   TextureLookups& lookups)
{
    // Misses are remembered too, with found left false, so a missing texture is searched for and
    // costs time only once. The key is the base name as written, so two spellings that differ in
    // case are looked up separately.
    auto [entry, added] = lookups.try_emplace(base);
    if (added)
    {
        // The order of the folders is their priority: the search stops at the first one that has
        // the texture.
        for (const std::wstring& folder : textureFolders)
        {
            if (FindLayoutTexture(folder, base, entry->second.path))
            {
                entry->second.found = true;
                break;
            }
        }
    }
    return entry->second;
}

RowData ReadRow(const LayoutTable& table, std::uint16_t row, const std::vector<std::wstring>& textureFolders,
                TextureLookups& lookups)
{
    RowData data;
    data.typeWord = table.Cell(L"Type", row);
    const TextureLookup& texture = LookUpTexture(TextureBaseName(table.Cell(L"Texture", row)), textureFolders, lookups);
    data.texturePath = texture.path;
    data.textureFound = texture.found;
    // Offsets count only when the table has both columns, and so do the scales below; otherwise
    // both axes keep their defaults of 0 and 1.
    if (table.Has(L"TextureOffsetX") && table.Has(L"TextureOffsetY"))
    {
        data.offsetX = table.Float(L"TextureOffsetX", row, 0.0f);
        data.offsetY = table.Float(L"TextureOffsetY", row, 0.0f);
    }
    if (table.Has(L"TextureScaleX") && table.Has(L"TextureScaleY"))
    {
        data.scaleX = table.Float(L"TextureScaleX", row, 1.0f);
        data.scaleY = table.Float(L"TextureScaleY", row, 1.0f);
    }
    // The column decides, not the cell: in a table with a Color column, a text whose cell is empty
    // turns opaque black.
    if (table.Has(L"Color"))
    {
        data.hasColor = true;
        data.color = ParseColor(table.Cell(L"Color", row));
    }
    // "Button_Vector" becomes "Button" with its grid columns read; with VecNumX 3 and VecNumY 2 it
    // makes six buttons. For other rows the grid columns are ignored and the grid stays 1 x 1.
    const std::size_t vectorAt = data.typeWord.find(L"_Vector");
    if (vectorAt != std::wstring::npos)
    {
        data.typeWord.resize(vectorAt);
        data.vector = true;
        // A missing count is 1, so one given axis is enough for a single line of cells. A written
        // 0 makes no component at all.
        data.numX = table.Unsigned16(L"VecNumX", row, 1);
        data.numY = table.Unsigned16(L"VecNumY", row, 1);
        data.vecUVOffsetX = table.Float(L"VecUVOffsetX", row, 0.0f);
        data.vecUVOffsetY = table.Float(L"VecUVOffsetY", row, 0.0f);
        data.vecPixelOffsetX = table.Signed16(L"VecPixelOffsetX", row);
        data.vecPixelOffsetY = table.Signed16(L"VecPixelOffsetY", row);
    }
    return data;
}

// Looks at columns only, not at what the cells hold. For each axis of position and size, either
// the pixel or the UV column will do.
bool HasRequiredColumns(const LayoutTable& table)
{
    for (const wchar_t* column : {L"Type", L"Parent", L"Name", L"Texture"})
    {
        if (!table.Has(column))
        {
            return false;
        }
    }
    const wchar_t* pairs[4][2] = {
        {L"PixelPosX", L"UVPosX"}, {L"PixelPosY", L"UVPosY"}, {L"PixelSizeX", L"UVSizeX"}, {L"PixelSizeY", L"UVSizeY"}};
    return std::all_of(std::begin(pairs), std::end(pairs),
                       [&](const auto& pair) { return table.Has(pair[0]) || table.Has(pair[1]); });
}
} // namespace

std::wstring IntToWString(std::int32_t value)
{
    return std::to_wstring(value);
}

// Builds a text such as "1920x1080" from the screen size and turns it into the name used for
// layout and texture folders. Without an application the result is empty, which callers take as no
// preference.
std::wstring CurrentGuiRelation()
{
    const IGuiApplication* application = GetGuiApplication();
    if (!application)
    {
        return {};
    }
    // The call needs this flag, but the returned text alone is used.
    bool found = false;
    return GetGuiRelation(
        IntToWString(application->GetScreenWidth()) + L"x" + IntToWString(application->GetScreenHeight()), found);
}

bool FindLayoutTexture(const std::wstring& folder, const std::wstring& baseName, std::wstring& path)
{
    // A .tga wins over a .png of the same name. When neither exists, the path is left at the .png
    // candidate, so the return value has to be checked before the path means anything.
    for (const wchar_t* extension : {L".tga", L".png"})
    {
        path = folder + L"\\" + baseName + extension;
        if (FileExists(path))
        {
            return true;
        }
    }
    return false;
}

bool NumberedTextureExists(const std::wstring& folder, const std::wstring& baseName)
{
    // Only the first frame is looked for; its presence stands for the whole series.
    const std::wstring first = folder + L"\\" + NumberedFrameName(baseName, 1);
    return FileExists(first + L".png") || FileExists(first + L".tga");
}

bool FindLayoutAnimation(const std::wstring& folder, const std::wstring& baseName, std::wstring& frameFolder)
{
    // Written even when the answer is false, so it counts only together with a true result.
    frameFolder = LayoutAnimationRoot(folder) + L"\\" + baseName;
    return NumberedTextureExists(frameFolder, baseName);
}

std::vector<std::wstring> CollectLayoutTextureFolders(const std::wstring& relation, const std::wstring& layerName)
{
    std::vector<std::wstring> folders;
    const IGuiApplication* application = GetGuiApplication();
    if (!application)
    {
        return folders;
    }
    // Each folder of the application adds its relation-specific path directly before its general
    // one. For folders A and B the order is A with relation, A, B with relation, B, so a general
    // texture in A is found before a specific one in B.
    for (const std::wstring& cast : application->GetTextureFolders())
    {
        if (!relation.empty())
        {
            folders.push_back(cast + L"\\menu\\" + relation + L"\\" + layerName);
        }
        folders.push_back(cast + L"\\menu\\" + layerName);
    }
    return folders;
}

// Gives null for an empty name, without an application, or when no layout folder holds the file. A
// given target has its layout name set before the last two are checked, so it keeps that name even
// when nothing is loaded.
Container* LoadContainer(Container* target, const std::wstring& layerName)
{
    if (layerName.empty())
    {
        return nullptr;
    }
    if (target)
    {
        target->SetLayoutName(layerName);
    }
    const IGuiApplication* application = GetGuiApplication();
    if (!application)
    {
        return nullptr;
    }
    const std::wstring fileName = layerName + L".txt";
    std::vector<std::wstring> found;
    for (const std::wstring& folder : application->GetLayoutFolders())
    {
        if (FileExists(folder + L"\\" + fileName))
        {
            found.push_back(folder);
        }
    }
    if (found.empty())
    {
        return nullptr;
    }
    const std::wstring relation = CurrentGuiRelation();
    // The first folder that has the file is the fallback. A folder whose path contains the
    // relation, in whatever case, is preferred: for relation "Wide", "layouts\wide" is chosen over
    // an earlier "layouts\base".
    std::wstring chosen = found.front();
    if (!relation.empty())
    {
        const std::wstring lowerRelation = LowerCase(relation);
        const auto match = std::find_if(found.begin(), found.end(),
                                        [&](const std::wstring& folder)
                                        { return LowerCase(folder).find(lowerRelation) != std::wstring::npos; });
        if (match != found.end())
        {
            chosen = *match;
        }
    }
    // Without a manager the layout loads with debug tooltips off.
    const Manager* manager = ExistingGuiManager();
    return LoadContainerTable(chosen + L"\\" + fileName, target, layerName,
                              CollectLayoutTextureFolders(relation, layerName), manager && manager->debugMode);
}

// The checks that can give null all come before the root is touched, so a table that cannot be
// read leaves the target's place, name and children as they were. Bad rows after that are skipped
// one by one and do not fail the load.
Container* LoadContainerTable(const std::wstring& tablePath, Container* target, const std::wstring& layerName,
                              const std::vector<std::wstring>& textureFolders, bool debug)
{
    if (layerName.empty())
    {
        return nullptr;
    }
    // Has to come before the rows, whose texts are looked up by label as the components are made.
    LANGUAGE()->SelectFolder(layerName);
    const DatabaseFile file(tablePath, L"|");
    if (!file.IsLoaded())
    {
        return nullptr;
    }
    const LayoutTable table(file);
    if (!HasRequiredColumns(table))
    {
        return nullptr;
    }

    // Owns a root made here until the end, so that an exception on the way frees it. A target
    // passed in is never owned by this function.
    std::unique_ptr<Container> made;
    Container* root = target;
    if (!root)
    {
        made = std::make_unique<Container>(nullptr, GuiTypeContainer);
        root = made.get();
    }
    root->name = layerName;
    // The root fills its parent completely: relative position 0, 0 and relative size 1, 1. This
    // applies to a given target too.
    root->SetRelPos(0.0f, 0.0f, true);
    root->SetRelSize(1.0f, 1.0f, true);
    root->SetVisible(true);

    TextureLookups textureLookups;
    TableContext context{textureFolders, nullptr, {}};
    std::vector<Component*> created;
    for (std::uint16_t row = 0; row < table.Rows(); ++row)
    {
        // Looked up before the row's own components exist, so a row cannot become its own parent.
        Container* parent = FindParent(root, table.Cell(L"Parent", row));
        const RowData data = ReadRow(table, row, textureFolders, textureLookups);
        // Multiplied in 64 bits: two counts of 65535 make 4294836225, which a 32-bit int cannot
        // hold.
        const std::int64_t cells = static_cast<std::int64_t>(data.numX) * data.numY;
        if (cells > kMaxLayoutGridCells)
        {
            LogConsoleFormat(LOGSOURCE(), L"GUI Warning: Layout # row # asks for a grid of # cells; row skipped",
                             layerName, static_cast<std::int32_t>(row) + 1, std::to_wstring(cells));
            continue;
        }
        const std::wstring& rowName = table.Cell(L"Name", row);
        const std::wstring& textureCell = table.Cell(L"Texture", row);
        for (std::int32_t y = 0; y < data.numY; ++y)
        {
            for (std::int32_t x = 0; x < data.numX; ++x)
            {
                // Cells of a grid are named by column, then row: "Slot" in its third column and
                // first row is "Slot_2_0". A grid of a single cell keeps the plain name.
                const std::wstring componentName =
                    cells > 1 ? rowName + L"_" + IntToWString(x) + L"_" + IntToWString(y) : rowName;
                // Consecutive radio buttons share a group; any other component ends it.
                const bool radio = data.typeWord == L"Radiobutton";
                if (radio && !context.radioGroup)
                {
                    context.radioGroup = std::make_shared<RadiobuttonGroup>();
                }
                Component* component = CreateByTypeWord(data, parent, componentName, textureCell, layerName, context);
                if (!component)
                {
                    // An unknown type word makes nothing, and so it does not end a run of radio
                    // buttons either.
                    continue;
                }
                if (!radio)
                {
                    context.radioGroup.reset();
                }
                // Given to every kind here, and before FinishComponent, which looks up the hint
                // under this name.
                component->name = componentName;
                FinishComponent(component, table, row, data, x, y, layerName, debug);
                created.push_back(component);
            }
        }
    }
    // Waits until all rows exist, because a later row may add to a parent that was filled earlier.
    StackInTableOrder(created);
    (void)made.release();
    // A root made here now belongs to the caller; otherwise this is the target that was passed in.
    return root;
}
} // namespace gui
