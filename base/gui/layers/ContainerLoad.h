#pragma once
// The layout loader: turns a layer's layout table (UTF-16LE, "|" cells, one component per row,
// "_Vector" rows expanded into grids) into a tree of components under a root container. It
// keeps no state between calls; the table folder follows the screen relation and every text
// comes from the layer's language folder.
#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class Container;

// A grid larger than this many cells is refused: no table asks for one, and a damaged cell must
// not make millions of components.
inline constexpr std::int64_t kMaxLayoutGridCells = 10000;

// Chooses the table among the registered layout folders (the one of the current screen
// relation first) and the texture folders, then reads it. Null when the layer name is empty or
// no folder has "<layer>.txt". With a target, the target receives the layout name and the rows.
Container* LoadContainer(Container* target, const std::wstring& layerName);

// Reads one table into the target (or a new parentless root the caller owns). Null when the
// layer name is empty, the file does not load or a required column is missing; components
// already attached to a target then stay with it.
Container* LoadContainerTable(const std::wstring& tablePath, Container* target, const std::wstring& layerName,
                              const std::vector<std::wstring>& textureFolders, bool debug);

// For each cast folder: "<cast>\menu\<relation>\<layer>" (when the relation is not empty), then
// "<cast>\menu\<layer>".
std::vector<std::wstring> CollectLayoutTextureFolders(const std::wstring& relation, const std::wstring& layerName);

// "<folder>\<base>.tga" when it opens, else the ".png"; path holds the last candidate either way.
bool FindLayoutTexture(const std::wstring& folder, const std::wstring& baseName, std::wstring& path);

// Whether "<folder>\<base>_0001" opens as ".png" or ".tga".
bool NumberedTextureExists(const std::wstring& folder, const std::wstring& baseName);

// The frame folder "\menu\<folder>\<base>" and whether it holds the first numbered frame. A
// full folder (a drive or a leading backslash) is used as it stands instead of below "\menu\".
bool FindLayoutAnimation(const std::wstring& folder, const std::wstring& baseName, std::wstring& frameFolder);

std::wstring IntToWString(std::int32_t value);

// The screen relation of the GUI application's screen size ("1024x768" or what the guirelation
// table maps it to); empty without an application.
std::wstring CurrentGuiRelation();
} // namespace gui
