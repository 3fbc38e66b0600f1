/*
 * Turns mesh text into vertex and face lists in one forward pass, without building a tree. Scanner
 * cuts the text into elements with their attributes; ReadMeshXml pulls them one at a time, checks
 * nesting with a stack of open names, and hands each vert inside verts and each tri inside tris to
 * a reader that appends to the result. Failures travel up as false plus a message; a false from
 * the scanner with no message means the text simply ended.
 */
#include "platform/pathfinding/MeshXmlReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

namespace pathfinding
{
namespace
{
struct Element
{
    std::string name;
    std::map<std::string, std::string> attributes;
    bool closing = false;     // </name>
    bool selfClosing = false; // <name ... />
};

// Walks the buffer with m_pos, which only moves forward. The text is not copied, so it must
// outlive the scanner. After Next returns true, m_pos stands just past the element's '>'.
class Scanner
{
public:
    Scanner(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    // Next element; false at the end of the text (`error` set when the text is malformed).
    bool Next(Element& element, std::string& error)
    {
        // The caller reuses a single object, so attributes and flags of the previous element would
        // otherwise leak into this one.
        element = Element();
        bool more = SkipText(error);
        // Declarations and comments are skipped.
        while (more && (Peek() == '?' || Peek() == '!'))
        {
            while (m_pos < m_size && m_data[m_pos] != '>')
            {
                ++m_pos;
            }
            if (m_pos >= m_size)
            {
                error = "unterminated declaration";
                return false;
            }
            ++m_pos;
            more = SkipText(error);
        }
        if (!more)
        {
            return false;
        }
        if (Peek() == '/')
        {
            element.closing = true;
            ++m_pos;
        }
        element.name = Name();
        if (element.name.empty())
        {
            error = "an element without a name";
            return false;
        }
        for (;;)
        {
            SkipSpace();
            if (m_pos >= m_size)
            {
                error = "unterminated element";
                return false;
            }
            const char c = m_data[m_pos];
            if (c == '>')
            {
                ++m_pos;
                return true;
            }
            if (c == '/' && !element.closing && m_pos + 1 < m_size && m_data[m_pos + 1] == '>')
            {
                element.selfClosing = true;
                m_pos += 2;
                return true;
            }
            if (element.closing)
            {
                error = "attributes on a closing element";
                return false;
            }
            const std::string name = Name();
            SkipSpace();
            if (name.empty() || Peek() != '=')
            {
                error = "a malformed attribute";
                return false;
            }
            ++m_pos;
            SkipSpace();
            const char quote = Peek();
            if (quote != '"' && quote != '\'')
            {
                error = "an attribute value without quotes";
                return false;
            }
            ++m_pos;
            const std::size_t start = m_pos;
            // Only the quote that opened the value ends it, so a double-quoted value may hold an
            // apostrophe or '>'. Character entities are kept as written, not decoded.
            while (m_pos < m_size && m_data[m_pos] != quote)
            {
                ++m_pos;
            }
            if (m_pos >= m_size)
            {
                error = "an unterminated attribute value";
                return false;
            }
            // emplace does not overwrite: its second result is false for a name already seen.
            if (!element.attributes.emplace(name, std::string(m_data + start, m_pos - start)).second)
            {
                error = "a repeated attribute";
                return false;
            }
            ++m_pos;
        }
    }

private:
    // Skips white space up to the next '<' and steps over it; false at the end or on stray text.
    bool SkipText(std::string& error)
    {
        while (m_pos < m_size && m_data[m_pos] != '<')
        {
            const char c = m_data[m_pos];
            // A NUL counts as white space, so a buffer whose size includes its terminator still
            // reads to a proper end.
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0')
            {
                error = "text outside of elements";
                return false;
            }
            ++m_pos;
        }
        if (m_pos >= m_size)
        {
            return false;
        }
        ++m_pos;
        return true;
    }
    // Gives NUL past the end, which matches none of the characters the callers look for, so they
    // need no bounds check of their own.
    char Peek() const { return m_pos < m_size ? m_data[m_pos] : '\0'; }
    void SkipSpace()
    {
        while (m_pos < m_size &&
               (m_data[m_pos] == ' ' || m_data[m_pos] == '\t' || m_data[m_pos] == '\r' || m_data[m_pos] == '\n'))
        {
            ++m_pos;
        }
    }
    std::string Name()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_size)
        {
            const char c = m_data[m_pos];
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                            c == '-' || c == ':' || c == '.';
            if (!ok)
            {
                break;
            }
            ++m_pos;
        }
        return std::string(m_data + start, m_pos - start);
    }

    const char* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Accepts a whole decimal number from -limit to limit; limit must fit an int or the narrowing
// would lose bits. On failure out is untouched.
bool ParseInt(const std::string& text, long long limit, int& out)
{
    if (text.empty())
    {
        return false;
    }
    // strtoll sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Leftover characters mean the text was not all a number: "12a" stops at the a and fails.
    if (errno != 0 || *end != '\0' || value < -limit || value > limit)
    {
        return false;
    }
    out = int(value);
    return true;
}

bool ParseFloat(const std::string& text, float& out)
{
    if (text.empty())
    {
        return false;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The bound lies well inside the range of float, so the narrowing below cannot overflow.
    // Infinities and NaN, which strtod accepts, are refused.
    if (*end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e30)
    {
        return false;
    }
    out = float(value);
    return true;
}

bool ReadVertex(const Element& e, MeshSource& out, std::string& error)
{
    int x = 0;
    int y = 0;
    float z = 0.0f;
    auto ax = e.attributes.find("x");
    auto ay = e.attributes.find("y");
    auto az = e.attributes.find("z");
    // x and y are required and must stay strictly within plus or minus kCoordinateLimit; z may be
    // absent and is then 0.
    if (ax == e.attributes.end() || ay == e.attributes.end() || !ParseInt(ax->second, kCoordinateLimit - 1, x) ||
        !ParseInt(ay->second, kCoordinateLimit - 1, y) || (az != e.attributes.end() && !ParseFloat(az->second, z)))
    {
        error = "a vertex with missing or bad coordinates";
        return false;
    }
    out.vertices.push_back({x, y});
    out.vertexZ.push_back(z);
    return true;
}

bool ReadFace(const Element& e, MeshSource& out, std::string& error)
{
    RawFace face;
    for (int i = 0; i < 3; ++i)
    {
        const std::string prefix = "edge" + std::to_string(i);
        auto vert = e.attributes.find(prefix + "StartVert");
        if (vert == e.attributes.end() || !ParseInt(vert->second, 1 << 30, face.vertex[i]))
        {
            error = "a triangle without its three start vertices";
            return false;
        }
        auto connection = e.attributes.find(prefix + "Connection");
        // A missing connection leaves the face's preset value; a given one may be -1 but nothing
        // lower.
        if (connection != e.attributes.end() &&
            (!ParseInt(connection->second, 1 << 30, face.connection[i]) || face.connection[i] < -1))
        {
            error = "a triangle with a bad connection";
            return false;
        }
        auto z = e.attributes.find(prefix + "StartZ");
        if (z != e.attributes.end())
        {
            if (!ParseFloat(z->second, face.cornerZ[i]))
            {
                error = "a triangle with a bad corner height";
                return false;
            }
            face.hasCornerZ[i] = true;
        }
    }
    auto surface = e.attributes.find("surfaceType");
    if (surface != e.attributes.end() && !ParseInt(surface->second, 1 << 30, face.surfaceType))
    {
        error = "a triangle with a bad surface type";
        return false;
    }
    out.faces.push_back(face);
    return true;
}
} // namespace

// error must be empty on entry: nothing here clears it, and the check after the loop takes a
// leftover message for a failure. On false, out may hold the elements read so far.
bool ReadMeshXml(const char* data, std::size_t size, MeshSource& out, std::string& error)
{
    out = MeshSource();
    if (!data)
    {
        error = "no mesh text";
        return false;
    }
    Scanner scanner(data, size);
    std::vector<std::string> open;
    Element element;
    bool sawMesh = false;
    while (scanner.Next(element, error))
    {
        if (element.closing)
        {
            if (open.empty() || open.back() != element.name)
            {
                error = "mismatched closing element";
                return false;
            }
            open.pop_back();
            continue;
        }
        const std::string parent = open.empty() ? std::string() : open.back();
        if (open.empty() && element.name != "mesh")
        {
            error = "the text is not a mesh";
            return false;
        }
        if (element.name == "mesh" && open.empty())
        {
            if (sawMesh)
            {
                error = "more than one mesh";
                return false;
            }
            sawMesh = true;
        }
        else if (element.name == "vert" && parent == "verts")
        {
            if (!ReadVertex(element, out, error))
            {
                return false;
            }
        }
        else if (element.name == "tri" && parent == "tris")
        {
            if (!ReadFace(element, out, error))
            {
                return false;
            }
        }
        // A self-closing element has no closing partner, so pushing it would break the match of
        // the next closing one. Elements that no branch above handles, such as mesh3D, are pushed
        // too, to keep the nesting right.
        if (!element.selfClosing)
        {
            open.push_back(element.name);
        }
    }
    if (!error.empty())
    {
        return false;
    }
    // Reached at a regular end of the text: fails when there was no root or when elements were
    // left open.
    if (!sawMesh || !open.empty())
    {
        error = "the mesh text is incomplete";
        return false;
    }
    return true;
}
} // namespace pathfinding
