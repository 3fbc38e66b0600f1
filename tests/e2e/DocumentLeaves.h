#pragma once
// A saved document read as its leaves, for tests that compare what two runs of the program saved.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e
{
struct DocumentLeaf
{
    std::string path; // node names and the leaf's tag with its type code, joined by '/'
    std::string value;
    std::size_t element = 0; // which element of the document's second level holds the leaf
};

// The document's leaves in their order. Nodes are elements whose content holds further elements;
// a leaf is an element whose closing tag follows its text. Declarations and comments are passed
// over.
std::vector<DocumentLeaf> ReadDocumentLeaves(const std::string& text);

// The leaves of the saved object of that name and folder, by their path below the object; empty
// when the document holds no such object.
std::map<std::string, std::string> ObjectLeaves(const std::vector<DocumentLeaf>& leaves, const std::string& name,
                                                const std::string& folder);

// The same for the saved object of that name and folder standing nearest the ground point (x, y),
// when the document holds several.
std::map<std::string, std::string> ObjectLeavesNearest(const std::vector<DocumentLeaf>& leaves, const std::string& name,
                                                       const std::string& folder, float x, float y);

// The document of the first saved file of that name below the folder, unpacked; empty when there
// is none or it cannot be unpacked.
std::string ReadSavedDocument(const std::filesystem::path& folder, const std::string& name);

// The first file of that name below the folder; empty when there is none.
std::filesystem::path FindFileBelow(const std::filesystem::path& folder, const std::string& name);

// The numbers of a saved number list: 32-bit little-endian numbers written as hexadecimal text.
std::vector<std::uint32_t> SavedIds(const std::string& hex);

// The numbers of a saved list of 32-bit numbers ("<list>/btag.vl"), likewise.
std::vector<std::int32_t> SavedLongs(const std::string& hex);
// The flags of a saved flag list ("<list>/btag.vb"): a byte each, written as hexadecimal text.
std::vector<bool> SavedFlags(const std::string& hex);

// The leaves that the AI steps decide, as "path=value". Left out are the leaves that follow the
// frames or the file's name: the level's name, the clock of an object's current move (the
// camera's follows the frames), the time an actor's navigation has saved up (it steps only once
// the frames ended its current move) and every leaf of the camera.
std::vector<std::string> StateLeaves(const std::vector<DocumentLeaf>& leaves);
// Where two states part: the first leaf of each that differs, or "none".
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b);

// The saved economy's running sums of income ("incomeaccountlist") or outgo ("outgoaccountlist")
// by account type; empty when the document has none.
std::map<std::string, long long> SavedAccounts(const std::string& document, const std::string& list);
// The saved economy's deposit; -1 when the document has none.
long long SavedDeposit(const std::string& document);
} // namespace e2e
