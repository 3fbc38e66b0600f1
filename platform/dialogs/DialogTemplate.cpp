/*
 * Converts dialog templates between their byte layout and the DialogTemplate model.
 * ParseDialogTemplate pulls fields through a Reader whose first failure sticks: later reads return
 * zero or empty values, so the parser can read straight on and check for failure at a few points.
 * EncodeDialogTemplate pushes the same fields in the same order through a Writer. The two
 * functions mirror each other, so a change to the field order, the font block or the alignment in
 * one must be made in the other.
 */
#include "platform/dialogs/DialogTemplate.h"

#include <limits>

namespace
{
constexpr DWORD kSetFont = 0x40; // DS_SETFONT
constexpr WORD kMessageBoxFont = 0x7FFF;

// Reads little-endian fields with bounds checks; offsets count from the template's start,
// which is what the alignment rules refer to.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    bool Failed() const { return !m_reason.empty(); }
    const std::string& Reason() const { return m_reason; }
    std::size_t Offset() const { return m_offset; }
    std::size_t Remaining() const { return m_size - m_offset; }

    // Keeps the first reason only, with the offset where it arose; failures that follow from it do
    // not overwrite it. A non-empty reason is also what marks the reader as failed.
    void Fail(const std::string& reason)
    {
        if (m_reason.empty())
        {
            m_reason = reason + " at byte " + std::to_string(m_offset);
        }
    }

    // The gate before each access to the data: it refuses when an earlier read failed or too few
    // bytes remain, and leaves the offset alone. Comparing with Remaining() rather than adding to
    // the offset keeps a huge count from wrapping round.
    bool Need(std::size_t bytes, const char* what)
    {
        if (Failed())
        {
            return false;
        }
        if (bytes > Remaining())
        {
            Fail(std::string("truncated ") + what);
            return false;
        }
        return true;
    }

    WORD Word(const char* what)
    {
        if (!Need(2, what))
        {
            return 0;
        }
        const WORD value = static_cast<WORD>(m_data[m_offset] | (m_data[m_offset + 1] << 8));
        m_offset += 2;
        return value;
    }

    // The low word comes first. The two reads are separate statements because their order matters,
    // and operands of one expression could be evaluated in either order.
    DWORD Dword(const char* what)
    {
        const DWORD low = Word(what);
        const DWORD high = Word(what);
        return low | (high << 16);
    }

    short Short(const char* what) { return static_cast<short>(Word(what)); }
    BYTE Byte(const char* what)
    {
        if (!Need(1, what))
        {
            return 0;
        }
        return m_data[m_offset++];
    }

    // Reads up to the zero word and consumes it. Running out of bytes first makes Word fail, which
    // ends the loop, and the partial text is thrown away.
    std::wstring String(const char* what)
    {
        std::wstring text;
        for (;;)
        {
            const WORD unit = Word(what);
            if (Failed() || unit == 0)
            {
                break;
            }
            text.push_back(static_cast<wchar_t>(unit));
        }
        if (Failed())
        {
            return {};
        }
        return JoinSurrogates(text);
    }

    dialogs::NameOrOrdinal NameOrOrdinal(const char* what)
    {
        dialogs::NameOrOrdinal value;
        if (!Need(2, what))
        {
            return value;
        }
        // Looks at the first word without consuming it, since it may be the first character of a
        // string. Only the 0xFFFF marker is skipped; an empty name is a single zero word, which
        // String reads.
        const WORD first = static_cast<WORD>(m_data[m_offset] | (m_data[m_offset + 1] << 8));
        if (first == 0xFFFF)
        {
            m_offset += 2;
            value.isOrdinal = true;
            value.ordinal = Word(what);
            return value;
        }
        value.name = String(what);
        return value;
    }

    void Bytes(std::size_t count, std::vector<std::uint8_t>& out, const char* what)
    {
        if (!Need(count, what))
        {
            return;
        }
        out.assign(m_data + m_offset, m_data + m_offset + count);
        m_offset += count;
    }

    // Skips to the next multiple of 4: offset 30 needs 2 bytes, offset 32 none. Padding that would
    // run past the end is a failure like any other truncated field.
    void AlignTo4(const char* what)
    {
        const std::size_t padding = (4 - m_offset % 4) % 4;
        if (Need(padding, what))
        {
            m_offset += padding;
        }
    }

private:
    static std::wstring JoinSurrogates(const std::wstring& units)
    {
        std::wstring text;
        for (std::size_t i = 0; i < units.size(); ++i)
        {
            const wchar_t unit = units[i];
            if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                units[i + 1] < 0xE000)
            {
                // The pair 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. This
                // needs a wchar_t wider than 16 bits. A surrogate without its partner is kept as
                // it stands.
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
                ++i;
            }
            else
            {
                text.push_back(unit);
            }
        }
        return text;
    }

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_offset = 0;
    std::string m_reason;
};

// Builds the byte image in a growing vector. Its size serves as the offset from the template's
// start, so AlignTo4 is right only while the template is the first thing written.
class Writer
{
public:
    void Word(WORD value)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Dword(DWORD value)
    {
        Word(static_cast<WORD>(value & 0xFFFF));
        Word(static_cast<WORD>(value >> 16));
    }
    void Short(short value) { Word(static_cast<WORD>(value)); }
    void Byte(BYTE value) { m_bytes.push_back(value); }
    void String(const std::wstring& text)
    {
        for (wchar_t ch : text)
        {
            const auto code = static_cast<std::uint32_t>(ch);
            if (code >= 0x10000)
            {
                // The reverse of JoinSurrogates: 0x1F600 less 0x10000 is 0xF600, whose upper bits
                // give 0xD83D and whose low ten bits give 0xDE00.
                Word(static_cast<WORD>(0xD800 + ((code - 0x10000) >> 10)));
                Word(static_cast<WORD>(0xDC00 + ((code - 0x10000) & 0x3FF)));
            }
            else
            {
                Word(static_cast<WORD>(code));
            }
        }
        Word(0);
    }
    void NameOrOrdinal(const dialogs::NameOrOrdinal& value)
    {
        if (value.isOrdinal)
        {
            Word(0xFFFF);
            Word(value.ordinal);
        }
        else
        {
            String(value.name);
        }
    }
    void AlignTo4()
    {
        while (m_bytes.size() % 4 != 0)
        {
            m_bytes.push_back(0);
        }
    }
    void Bytes(const std::vector<std::uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // Moves the bytes out, so it is the last call on a writer.
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The smallest item: its fixed header, an empty class and title, and no creation data.
constexpr std::size_t kMinimumItem = 18 + 2 + 2 + 2;
// The extended header is larger by the help id and a 32-bit item id, 4 + 2 bytes, which makes 30
// bytes against 24. Alignment padding is left out so that the figure stays a lower bound.
constexpr std::size_t kMinimumItemEx = 24 + 2 + 2 + 2;
} // namespace

namespace dialogs
{
// Fills a local template and moves it into the output only at the very end, which is what leaves
// the caller's object unchanged on failure.
bool ParseDialogTemplate(const void* bytes, std::size_t size, DialogTemplate& out, std::string* reason)
{
    if (!bytes)
    {
        if (reason)
        {
            *reason = "no template";
        }
        return false;
    }
    Reader in(static_cast<const std::uint8_t*>(bytes), size);
    DialogTemplate dialog;
    WORD count = 0;
    const WORD first = in.Word("header");
    const WORD second = in.Word("header");
    // In the classic layout these two words are the low and high half of the style, so a high half
    // of 0xFFFF is what tells the extended layout apart. The first word is then its version.
    if (second == 0xFFFF)
    {
        if (first != 1)
        {
            in.Fail("extended template of unknown version " + std::to_string(first));
        }
        dialog.extended = true;
        dialog.helpId = in.Dword("header");
        dialog.exStyle = in.Dword("header");
        dialog.style = in.Dword("header");
    }
    else
    {
        dialog.style = static_cast<DWORD>(first) | (static_cast<DWORD>(second) << 16);
        dialog.exStyle = in.Dword("header");
    }
    count = in.Word("header");
    dialog.x = in.Short("header");
    dialog.y = in.Short("header");
    dialog.cx = in.Short("header");
    dialog.cy = in.Short("header");
    dialog.menu = in.NameOrOrdinal("menu");
    dialog.windowClass = in.NameOrOrdinal("class");
    dialog.title = in.String("title");
    if (dialog.style & kSetFont)
    {
        dialog.pointSize = in.Word("font");
        if (dialog.pointSize != kMessageBoxFont)
        {
            if (dialog.extended)
            {
                dialog.weight = in.Word("font");
                dialog.italic = in.Byte("font");
                dialog.charset = in.Byte("font");
            }
            dialog.typeface = in.String("typeface");
        }
    }
    // Every item needs a minimum of bytes: a count the bytes cannot hold is a lie, refused
    // before anything is allocated for it.
    const std::size_t minimum = dialog.extended ? kMinimumItemEx : kMinimumItem;
    // With 240 bytes left, a classic template can hold at most 240 / 24 = 10 items, so a count of
    // 11 is refused here. A count that passes may still fail in the loop, when items have longer
    // strings or data.
    if (!in.Failed() && count > in.Remaining() / minimum)
    {
        in.Fail("template claims " + std::to_string(count) + " items");
    }
    if (!in.Failed())
    {
        dialog.items.reserve(count);
    }
    for (WORD i = 0; i < count && !in.Failed(); ++i)
    {
        // The padding belongs before each item, not after it, so a template may end right behind
        // its last item.
        in.AlignTo4("item alignment");
        DialogItemTemplate item;
        if (dialog.extended)
        {
            item.helpId = in.Dword("item");
            item.exStyle = in.Dword("item");
            item.style = in.Dword("item");
        }
        else
        {
            item.style = in.Dword("item");
            item.exStyle = in.Dword("item");
        }
        item.x = in.Short("item");
        item.y = in.Short("item");
        item.cx = in.Short("item");
        item.cy = in.Short("item");
        // A classic id is 16 bits and is not sign-extended: an item stored with -1 comes back as
        // 65535.
        item.id = dialog.extended ? in.Dword("item") : in.Word("item");
        item.windowClass = in.NameOrOrdinal("item class");
        item.text = in.NameOrOrdinal("item text");
        // The length counts only the bytes after it; zero leaves the creation data empty.
        const WORD extra = in.Word("creation data");
        in.Bytes(extra, item.creationData, "creation data");
        dialog.items.push_back(std::move(item));
    }
    if (in.Failed())
    {
        if (reason)
        {
            *reason = in.Reason();
        }
        return false;
    }
    out = std::move(dialog);
    return true;
}

std::vector<std::uint8_t> EncodeDialogTemplate(const DialogTemplate& dialog)
{
    Writer out;
    // The count field has 16 bits, so at most 65535 items are written. The loop below uses the
    // same limit, which keeps the count and the items in step.
    const std::size_t count = std::min<std::size_t>(dialog.items.size(), std::numeric_limits<WORD>::max());
    if (dialog.extended)
    {
        out.Word(1);
        out.Word(0xFFFF);
        out.Dword(dialog.helpId);
        out.Dword(dialog.exStyle);
        out.Dword(dialog.style);
    }
    else
    {
        out.Dword(dialog.style);
        out.Dword(dialog.exStyle);
    }
    out.Word(static_cast<WORD>(count));
    out.Short(dialog.x);
    out.Short(dialog.y);
    out.Short(dialog.cx);
    out.Short(dialog.cy);
    out.NameOrOrdinal(dialog.menu);
    out.NameOrOrdinal(dialog.windowClass);
    out.String(dialog.title);
    if (dialog.style & kSetFont)
    {
        out.Word(dialog.pointSize);
        if (dialog.pointSize != kMessageBoxFont)
        {
            if (dialog.extended)
            {
                out.Word(dialog.weight);
                out.Byte(dialog.italic);
                out.Byte(dialog.charset);
            }
            out.String(dialog.typeface);
        }
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const DialogItemTemplate& item = dialog.items[i];
        out.AlignTo4();
        if (dialog.extended)
        {
            out.Dword(item.helpId);
            out.Dword(item.exStyle);
            out.Dword(item.style);
        }
        else
        {
            out.Dword(item.style);
            out.Dword(item.exStyle);
        }
        out.Short(item.x);
        out.Short(item.y);
        out.Short(item.cx);
        out.Short(item.cy);
        if (dialog.extended)
        {
            out.Dword(item.id);
        }
        else
        {
            // Only the low 16 bits of the id fit into the classic layout.
            out.Word(static_cast<WORD>(item.id));
        }
        out.NameOrOrdinal(item.windowClass);
        out.NameOrOrdinal(item.text);
        // The length is capped at what its 16-bit field can hold, and exactly that many bytes are
        // copied, so the reader finds the next item where it expects it.
        const std::size_t extra = std::min<std::size_t>(item.creationData.size(), std::numeric_limits<WORD>::max());
        out.Word(static_cast<WORD>(extra));
        out.Bytes(std::vector<std::uint8_t>(item.creationData.begin(), item.creationData.begin() + extra));
    }
    return out.Take();
}
} // namespace dialogs
