/*
 * Carries each document through one of two back ends: in stream mode writes go straight to
 * m_stream, while in the other modes they work on m_tree, as do Get and PopBack in any mode.
 * Position in the tree is the shared m_current, null at the top, with m_entered holding the
 * elements to return to. OpenVector picks the leaf that Append and PopBack then use through
 * m_foundVector. A created or updated tree reaches its file only in Close.
 */
#include "base/utils/XMLDocument.h"

#include <cstring>

XMLDocument::XMLDocument() = default;

// Closing here writes a created or updated tree that is still open; the result is lost, so call
// Close directly to learn of a failed write.
XMLDocument::~XMLDocument()
{
    Close();
}

void XMLDocument::SetCompress(bool compress)
{
    m_tree.compress = compress;
    m_stream.compress = compress;
}

bool XMLDocument::Open(const std::wstring& fileName, std::int32_t mode)
{
    m_fileName = fileName;
    m_mode = mode;
    m_foundVector = nullptr;
    m_current = nullptr;
    bool opened = false;
    switch (mode)
    {
    case kRead:
    case kUpdate:
        opened = m_tree.Read(fileName);
        // Update mode leaves this false, so Enter and OpenVector create nodes there instead of
        // only looking them up.
        m_readMode = opened && mode == kRead;
        break;
    case kCreate:
        opened = true;
        break;
    case kStream:
        opened = m_stream.Open(fileName);
        break;
    default:
        break;
    }
    if (!opened)
    {
        // A document that did not open stays closed, so closing it later cannot write an empty
        // tree over a file that merely failed to read.
        m_mode = kClosed;
        m_fileName.clear();
    }
    return opened;
}

bool XMLDocument::OpenText(std::string_view text)
{
    // Ends the previous document first, which writes it if it was open for create or update.
    Close();
    if (!m_tree.ReadText(text))
    {
        m_tree.Clear();
        return false;
    }
    m_mode = kRead;
    m_readMode = true;
    return true;
}

bool XMLDocument::Close()
{
    bool result = true;
    if (m_mode == kCreate || m_mode == kUpdate)
    {
        result = m_tree.Write(m_fileName);
    }
    else if (m_mode == kStream)
    {
        result = m_stream.Close();
    }
    // m_current, m_foundVector and m_entered point into the tree's nodes, so they must be reset
    // along with it. With the mode back at kClosed, a second Close writes nothing and returns
    // true.
    m_tree.Clear();
    m_readMode = false;
    m_current = nullptr;
    m_foundVector = nullptr;
    m_entered.clear();
    m_mode = kClosed;
    m_fileName.clear();
    return result;
}

void XMLDocument::Abandon()
{
    m_stream.Abandon();
    if (m_mode == kCreate || m_mode == kUpdate)
    {
        // Nothing is to be written: forget the mode before Close would write the tree.
        m_mode = kClosed;
    }
    Close();
}

bool XMLDocument::Enter(std::string_view name, bool optional)
{
    if (m_mode == kStream)
    {
        return m_stream.OpenTag(name);
    }
    XMLNodeMap* child = nullptr;
    // Creation yields none when the name is taken, so writing modes then fall through to the
    // lookup and enter the existing element.
    if (!m_readMode)
    {
        child = m_tree.CreateChildElement(name, m_current);
    }
    if (!child)
    {
        child = m_tree.FindChildElement(m_current, name, optional);
    }
    if (!child)
    {
        return false;
    }
    // The first entry pushed is null, which is how Leave gets back to the top.
    m_entered.push_back(m_current);
    m_current = child;
    return true;
}

void XMLDocument::Leave()
{
    if (m_mode == kStream)
    {
        m_stream.CloseTag();
        return;
    }
    // A surplus Leave stays at the top.
    if (m_entered.empty())
    {
        m_current = nullptr;
        return;
    }
    m_current = m_entered.back();
    m_entered.pop_back();
}

template <XMLType T> bool XMLDocument::Get(std::string_view name, XMLValueOf<T>& out, bool optional)
{
    XMLNodeMap* parent = m_tree.NodeGet<T>(m_current, name, out, optional);
    if (!parent)
    {
        return false;
    }
    // At the top the tree hands back its root's address; turning that into null keeps
    // CurrentElementSize at 0 there.
    m_current = parent == &m_tree.Root() ? nullptr : parent;
    return true;
}

template <XMLType T> bool XMLDocument::Set(std::string_view name, const XMLValueOf<T>& value)
{
    if (m_mode == kStream)
    {
        return m_stream.WriteValue<T>(name, value);
    }
    XMLNodeMap* parent = m_tree.NodeSet<T>(name, value, m_current);
    if (!parent)
    {
        return false;
    }
    m_current = parent == &m_tree.Root() ? nullptr : parent;
    return true;
}

template <XMLType T> bool XMLDocument::OpenVector(std::string_view name)
{
    if (m_mode == kStream)
    {
        return m_stream.OpenVector<T>(name);
    }
    // Reading accepts a vector of any element type, since T is checked only by Append and PopBack;
    // a scalar of that name counts as not found. Outside read mode a taken name gives false.
    if (m_readMode)
    {
        XMLNodeMap& map = CurrentMap();
        const auto found = map.find(name);
        m_foundVector = found != map.end() && found->value.isVector ? &found->value : nullptr;
        return m_foundVector != nullptr;
    }
    m_foundVector = m_tree.NewVector<T>(m_current, name);
    return m_foundVector != nullptr;
}

template <XMLType T> void XMLDocument::Append(const XMLValueOf<T>& value)
{
    if (m_mode == kStream)
    {
        if (m_stream.HasOpenVector())
        {
            m_stream.WriteVectorElement<T>(value, true);
        }
        return;
    }
    // A value of another type is dropped silently, as its bytes would break the element layout.
    if (!m_foundVector || m_foundVector->type != T)
    {
        return;
    }
    if (auto* elements = m_foundVector->Elements())
    {
        // Elements lie packed as raw bytes: a bool adds one byte, 0 or 1, and a float adds its
        // four. Strings add nothing.
        if constexpr (T == XMLType::Bool)
        {
            elements->push_back(value ? 1 : 0);
        }
        else if constexpr (T != XMLType::String && T != XMLType::WString)
        {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
            elements->insert(elements->end(), bytes, bytes + sizeof(value));
        }
    }
}

// Takes elements from the end, so a loop yields them in reverse order. With 4-byte elements and 12
// bytes stored, it copies from offset 8 and shrinks the buffer to 8.
template <XMLType T> bool XMLDocument::PopBack(XMLValueOf<T>& out)
{
    if (!m_foundVector || m_foundVector->type != T)
    {
        return false;
    }
    auto* elements = m_foundVector->Elements();
    const std::uint32_t size = XMLVectorElementSize(T);
    if (!elements || size == 0 || elements->size() < size)
    {
        return false;
    }
    if constexpr (T == XMLType::Bool)
    {
        out = elements->back() != 0;
    }
    else if constexpr (T != XMLType::String && T != XMLType::WString)
    {
        std::memcpy(&out, elements->data() + elements->size() - size, size);
    }
    elements->resize(elements->size() - size);
    return true;
}

std::size_t XMLDocument::FoundVectorSize() const
{
    if (!m_foundVector)
    {
        return 0;
    }
    const auto* elements = m_foundVector->Elements();
    const std::uint32_t size = XMLVectorElementSize(m_foundVector->type);
    // The buffer counts bytes: 12 bytes of 4-byte elements give 3. A zero element size gives 0
    // instead of dividing.
    return elements && size ? elements->size() / size : 0;
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated from this list.
#define MENAGERIE_INSTANTIATE(T)                                                                                       \
    template bool XMLDocument::Get<XMLType::T>(std::string_view, XMLValueOf<XMLType::T>&, bool);                       \
    template bool XMLDocument::Set<XMLType::T>(std::string_view, const XMLValueOf<XMLType::T>&);                       \
    template bool XMLDocument::OpenVector<XMLType::T>(std::string_view);                                               \
    template void XMLDocument::Append<XMLType::T>(const XMLValueOf<XMLType::T>&);                                      \
    template bool XMLDocument::PopBack<XMLType::T>(XMLValueOf<XMLType::T>&);
MENAGERIE_XML_VALUE_TYPES(MENAGERIE_INSTANTIATE)
#undef MENAGERIE_INSTANTIATE
