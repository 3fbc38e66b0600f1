#pragma once
// A saved document read as its leaves, for tests that compare what two runs of the program saved.
#include <cstddef>
#include <filesystem>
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

// The first file of that name below the folder; empty when there is none.
std::filesystem::path FindFileBelow(const std::filesystem::path& folder, const std::string& name);

// The document of the first file of that name below the folder, unpacked when packed; empty when
// there is none or it cannot be unpacked.
std::string ReadSavedDocumentBelow(const std::filesystem::path& folder, const std::string& name);
} // namespace e2e
