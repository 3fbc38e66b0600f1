#pragma once
// A cast for the graphic benchmarks: files written into cast folders below a temporary root, a
// language table that labels them, and the engine, the language and the graphic data started over
// it. The destructor ends the singletons and the engine and removes the root.
#include <filesystem>
#include <string>

class NiNode;

namespace bench
{
class BenchCast
{
public:
    // The root is "<name>_<pid>" in the temporary folder; the log goes below it, the console is
    // off, and the engine libraries run (writing scene files needs them).
    explicit BenchCast(const std::string& name);
    ~BenchCast();
    BenchCast(const BenchCast&) = delete;
    BenchCast& operator=(const BenchCast&) = delete;

    // The cast root, with a folder per entry folder ("model", "herd0\animal", ...).
    std::filesystem::path CastRoot() const { return m_root / "cast"; }
    // Labels an entry of the cast so that the graphic data admits it.
    void Label(const std::wstring& folder, const std::wstring& name);
    // Writes the language table and starts the language and the graphic data over the cast.
    void Start();

    // The path as the program spells it ("Z:" and the host path).
    static std::wstring ProgramPathOf(const std::filesystem::path& path);
    // The bytes of a scene file holding `top`.
    static std::string SceneFileBytes(NiNode* top);
    // The bytes of a scene file of one node of the name holding one triangle named "part".
    static std::string TriangleSceneBytes(const std::string& name);

private:
    std::filesystem::path m_root;
    std::wstring m_table;
};
} // namespace bench
