/*
 * Builds the texts the file benchmarks work on. DocumentText fills an XML tree object by object
 * and returns it as written text; the two accessors each build their text on the first call and
 * then hand out the same string, so a benchmark that fetches it before its loop keeps the building
 * out of its timing.
 */
#include "bench/files/BenchDocuments.h"

#include "base/utils/XML.h"

#include <cstdio>
#include <random>

namespace benchdocs
{
std::string DocumentText(int leaves)
{
    XML tree;
    // The fixed seed gives the same numbers, and so the same text, on every run.
    std::mt19937 random(1);
    XMLNodeMap* objects = tree.CreateChildElement("objects", nullptr);
    int written = 0;
    // The count is tested once per object, so it rounds up to eights: 10 leaves asked for give two
    // objects and 16 leaves.
    for (int object = 0; written < leaves; ++object)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "o%06d", object);
        XMLNodeMap* node = tree.CreateChildElement(name, objects);
        tree.NodeSet<XMLType::Long>("id", object, node);
        tree.NodeSet<XMLType::Float>("x", static_cast<float>(random() % 100000) / 7.0f, node);
        tree.NodeSet<XMLType::Float>("y", static_cast<float>(random() % 100000) / 3.0f, node);
        tree.NodeSet<XMLType::String>("type", "animal\\zebra", node);
        tree.NodeSet<XMLType::WString>("name", L"Zebra " + std::to_wstring(object), node);
        tree.NodeSet<XMLType::Bool>("active", object % 2 == 0, node);
        tree.NodeSet<XMLType::UInt64>("flags", random(), node);
        XMLValue* tags = tree.NewVector<XMLType::ULong>(node, "tags");
        *tags->Elements() = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
        written += 8;
    }
    return tree.WriteText();
}

const std::string& HundredThousandLeaves()
{
    static const std::string text = DocumentText(kLeaves);
    return text;
}

const std::string& TenMegabytes()
{
    static const std::string text = []
    {
        std::string t = DocumentText(kLeaves);
        while (t.size() < 10u * 1024 * 1024)
        {
            t += t;
        }
        // The cut may fall inside an element, so this text is bytes to pack, not a document to
        // parse.
        t.resize(10u * 1024 * 1024);
        return t;
    }();
    return text;
}
} // namespace benchdocs
