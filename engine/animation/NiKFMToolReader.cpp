// Reading KFM files: the header line decides between the line-oriented text form of older tool
// versions and the binary form.
#include "engine/animation/AnimationLog.h"
#include "engine/animation/NiKFMTool.h"
#include "engine/main/core/NiBinaryStream.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Turns a KFM stream into the contents of an NiKFMTool. ReadFile takes the header line, works out
// version and form from it, sets the base path from the file's name and passes the rest of the
// stream to one of two parsers. ReadText cuts each line with LineTokens and applies it through the
// tool's editing methods, while ReadBinary loads the remaining bytes into a ByteCursor and builds
// the records itself. Each ends a complete read with a pass over the chains, which needs the
// sequences in place. After an error the tool keeps what was stored before it, so a caller has to
// go by the result code.
constexpr char CurrentPrefix[] = ";Vantrelo KFM File Version ";
constexpr std::size_t CurrentPrefixLength = sizeof(CurrentPrefix) - 1;
constexpr char LegacyPrefix[] = ";Morvessen Version ";
constexpr std::size_t LegacyPrefixLength = sizeof(LegacyPrefix) - 1;

constexpr std::uint32_t Version(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// "a.b.c.d" with missing parts 0; 0 for text that is not a dotted number.
std::uint32_t ParseVersion(const std::string& text)
{
    std::uint32_t parts[4] = {0, 0, 0, 0};
    std::size_t part = 0;
    bool digits = false;
    for (const char ch : text)
    {
        if (ch == '.')
        {
            // A dot needs a digit before it, and a fourth dot is refused here before part could
            // index past the array. "1..2" and "1.2.3.4.5" both give 0.
            if (!digits || ++part >= 4)
            {
                return 0;
            }
            digits = false;
        }
        else if (ch >= '0' && ch <= '9')
        {
            parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(ch - '0');
            // Checked after each digit, so a long run of digits stops here well before the
            // multiplication could overflow.
            if (parts[part] > 255)
            {
                return 0;
            }
            digits = true;
        }
        else
        {
            return 0;
        }
    }
    // digits is false after a trailing dot and for empty text, so "1.2." gives 0 while "1.2" gives
    // 1.2.0.0.
    return digits ? Version(parts[0], parts[1], parts[2], parts[3]) : 0;
}

// Reads one line of at most MaxLineLength characters; false at the end of the file. An overlong
// line sets tooLong.
bool ReadKfmLine(NiBinaryStream& reader, std::string& line, bool& tooLong)
{
    // Room for 257 characters and the terminator: one more than a line may have, so a line that is
    // too long shows up as 257 characters instead of looking like a full one of 256.
    char buffer[NiKFMTool::MaxLineLength + 2];
    const std::uint32_t consumed = reader.ReadLine(buffer, sizeof(buffer));
    line.assign(buffer);
    tooLong = line.size() > NiKFMTool::MaxLineLength;
    // The count from ReadLine decides, not the text, so an empty line is not by itself taken for
    // the end of the file.
    return consumed > 0;
}

// Cuts a line into tokens the way the text form separates them: leading terminators are
// skipped, a token ends at one of the given terminators (consumed) or at the line end.
class LineTokens
{
public:
    explicit LineTokens(const std::string& line) : m_text(line) {}

    // Works in place: the terminator that ends the token is overwritten with a null and skipped,
    // and the result points into m_text, so it is valid only while this object lives. Runs of
    // terminators collapse, so "a##b" gives "a" and then "b"; an empty field cannot be expressed,
    // which is why the format writes NULL for absent text. Returns null once nothing but
    // terminators is left.
    const char* Next(const char* terminators)
    {
        while (m_pos < m_text.size() && std::strchr(terminators, m_text[m_pos]))
        {
            ++m_pos;
        }
        if (m_pos >= m_text.size())
        {
            return nullptr;
        }
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !std::strchr(terminators, m_text[m_pos]))
        {
            ++m_pos;
        }
        if (m_pos < m_text.size())
        {
            m_text[m_pos++] = '\0';
        }
        return m_text.c_str() + start;
    }
    // A keyword that precedes a value ends at a blank.
    bool Keyword(const char* expected)
    {
        const char* token = Next(" ");
        return token && std::strcmp(token, expected) == 0;
    }
    const char* Value() { return Next("#"); }
    // A value where "NULL" means no text; false when the token is missing.
    bool Text(std::optional<std::string>& out)
    {
        const char* token = Value();
        if (!token)
        {
            return false;
        }
        out = std::strcmp(token, "NULL") == 0 ? std::nullopt : std::optional<std::string>(token);
        return true;
    }
    // Needs at least one digit at the start of the token; text after the number is ignored, so
    // "12x" reads as 12. A missing token and one without a number both give false.
    bool Integer(long long& out)
    {
        const char* token = Value();
        if (!token)
        {
            return false;
        }
        char* end = nullptr;
        out = std::strtoll(token, &end, 10);
        return end != token;
    }
    bool Real(float& out)
    {
        const char* token = Value();
        if (!token)
        {
            return false;
        }
        char* end = nullptr;
        out = std::strtof(token, &end);
        return end != token;
    }

private:
    std::string m_text;
    std::size_t m_pos = 0;
};

const char* Chars(const std::optional<std::string>& text)
{
    return text ? text->c_str() : nullptr;
}

// Plain concatenation without a separator, so the prefix must bring its own trailing backslash:
// "anims\" and "walk.kf" give "anims\walk.kf". Absent text stays absent even when there is a
// prefix, so a default folder alone never becomes a file name.
std::optional<std::string> Prefixed(const std::optional<std::string>& prefix, const std::optional<std::string>& text)
{
    if (!text)
    {
        return std::nullopt;
    }
    return prefix ? *prefix + *text : *text;
}

// The bytes after the header line, with every read bounded by what is left.
class ByteCursor
{
public:
    // Loads the rest of the stream at once, because the bounds checks need to know how many bytes
    // are left. A chunk that comes back short marks the end; a stream that ends exactly on a chunk
    // border takes one more read, which yields 0 bytes.
    explicit ByteCursor(NiBinaryStream& reader)
    {
        char chunk[65536];
        for (;;)
        {
            const std::uint32_t got = reader.Read(chunk, sizeof(chunk));
            m_bytes.insert(m_bytes.end(), chunk, chunk + got);
            if (got < sizeof(chunk))
            {
                break;
            }
            // Tested after each full chunk, so an endless or huge stream stops growing the buffer
            // soon after it passes MaxBytes.
            if (m_bytes.size() > MaxBytes)
            {
                // No actor description comes near this; the stream is not one.
                m_failed = true;
                break;
            }
        }
    }

    bool Failed() const { return m_failed; }
    std::size_t Left() const { return m_bytes.size() - m_pos; }

    // Failure is sticky: after the first read that does not fit, this and later calls return zero
    // and leave the position alone. Callers can therefore read several fields in a row and check
    // Failed() once, before they store the record.
    template <class T> T Get()
    {
        T value{};
        if (m_failed || Left() < sizeof(T))
        {
            m_failed = true;
            return value;
        }
        // Copied rather than cast, since fields after a string of odd length are not aligned. The
        // bytes are taken in the machine's own order.
        std::memcpy(&value, m_bytes.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return value;
    }
    // A signed 32-bit length followed by that many characters without a terminator. A length of
    // zero or less means no text and is not a failure; a length past the end is one, tested before
    // anything is allocated.
    std::optional<std::string> String()
    {
        const auto length = Get<std::int32_t>();
        if (m_failed || length <= 0)
        {
            return std::nullopt;
        }
        if (static_cast<std::size_t>(length) > Left())
        {
            m_failed = true;
            return std::nullopt;
        }
        std::string text(m_bytes.data() + m_pos, static_cast<std::size_t>(length));
        m_pos += static_cast<std::size_t>(length);
        return text;
    }
    // A count of records of at least recordBytes each must fit in what is left.
    std::uint32_t Count(std::size_t recordBytes)
    {
        const auto count = Get<std::uint32_t>();
        if (!m_failed && static_cast<std::size_t>(count) * recordBytes > Left())
        {
            m_failed = true;
        }
        return m_failed ? 0 : count;
    }

private:
    static constexpr std::size_t MaxBytes = 16u << 20;
    std::vector<char> m_bytes;
    std::size_t m_pos = 0;
    bool m_failed = false;
};

// TYPE_OWN is left out on purpose of this range: it marks how a record is stored in memory and is
// not a kind that a file may state.
bool IsKnownKind(std::int32_t kind)
{
    return kind >= NiKFMTool::TYPE_BLEND && kind <= NiKFMTool::TYPE_DEFAULT_NONSYNC;
}
} // namespace

// Expects the stream at its very first byte and leaves it behind the header line for the parser.
// The base path is set before the version is checked, so it changes even when the version is then
// refused.
NiKFMTool::KFM_RC NiKFMTool::ReadFile(NiBinaryStream& reader, const char* path)
{
    std::string header;
    bool tooLong = false;
    if (!ReadKfmLine(reader, header, tooLong) || tooLong)
    {
        LogAnimationProblem("KFM file: the header line is missing or too long");
        return KFM_ERR_FILE_FORMAT;
    }

    bool legacy = false;
    bool binary = false;
    std::string versionText;
    if (header.compare(0, CurrentPrefixLength, CurrentPrefix) == 0)
    {
        // The version starts at column 27, right after the prefix. A three-character version such
        // as "1.2b" has its 'b' at column 30, a five-character one such as "1.2.4b" at column 32.
        // Without a 'b' in the expected column the first three characters count as the version and
        // the file is taken as text.
        const bool longLine = header.size() > 32;
        binary = longLine ? header[32] == 'b' : (header.size() > 30 && header[30] == 'b');
        versionText = header.substr(CurrentPrefixLength, longLine && binary ? 5 : 3);
    }
    else if (header.compare(0, LegacyPrefixLength, LegacyPrefix) == 0)
    {
        legacy = true;
        versionText = header.substr(LegacyPrefixLength, 3);
    }
    else
    {
        LogAnimationProblem("KFM file: the header names no KFM file");
        return KFM_ERR_FILE_FORMAT;
    }
    const std::uint32_t version = ParseVersion(versionText);

    // The folder of the file, backslash included, resolves its relative paths.
    const std::string file = path ? path : "";
    const std::size_t slash = file.rfind('\\');
    // Only a backslash separates folders here: "actors\wolf.kfm" gives "actors\", and a name
    // without one clears the base path.
    SetBasePath(slash == std::string::npos ? nullptr : file.substr(0, slash + 1).c_str());

    if (legacy)
    {
        if (version < Version(1, 1, 0, 0) || version > Version(5, 0, 0, 0))
        {
            LogAnimationProblem("KFM file: an unsupported legacy version");
            return KFM_ERR_FILE_FORMAT;
        }
        return ReadText(reader, version, true);
    }
    // ParseVersion answers 0 for unreadable text, which has to be refused here because 0 would
    // otherwise pass as an old text version below 1.2.
    if (version == 0 || version > Version(1, 2, 4, 0))
    {
        LogAnimationProblem("KFM file: an unsupported version");
        return KFM_ERR_FILE_FORMAT;
    }
    if (version < Version(1, 2, 0, 0))
    {
        return ReadText(reader, version, false);
    }
    if (!binary)
    {
        LogAnimationProblem("KFM file: a text file of a binary-only version");
        return KFM_ERR_FILE_CONTENT;
    }
    return ReadBinary(reader, version);
}

// Each line is parsed completely before it is applied, so a malformed line adds nothing itself,
// though earlier lines stay applied. The first malformed line ends the read.
NiKFMTool::KFM_RC NiKFMTool::ReadText(NiBinaryStream& reader, std::uint32_t version, bool legacy)
{
    const auto malformed = [](const char* reason)
    {
        LogAnimationProblem((std::string("KFM file: ") + reason).c_str());
        return KFM_ERR_FILE_CONTENT;
    };
    // Legacy files up to 2.0 may contain default path lines, but these are passed over; legacy
    // files from 2.1 on and current ones use them. Legacy 1.x files also have the shorter
    // TRANSITION layout, handled below.
    const bool pathsHonoured = !legacy || version > Version(2, 0, 255, 255);
    const bool oldTransitions = legacy && version <= Version(1, 255, 255, 255);
    std::optional<std::string> defaultModelPath;
    std::optional<std::string> defaultSequencePath;
    // TRANSITION lines state only their destination. The source is the sequence of the last
    // ANIMATION line, carried over in these two variables, so the order of lines matters.
    std::uint32_t source = 0;
    bool haveSource = false;

    std::string line;
    bool tooLong = false;
    while (ReadKfmLine(reader, line, tooLong))
    {
        if (tooLong)
        {
            return malformed("a line is longer than 256 characters");
        }
        LineTokens tokens(line);
        const char* first = tokens.Next("#");
        // Blank lines and comment lines starting with ';' are skipped.
        if (!first || first[0] == ';')
        {
            continue;
        }
        if (std::strcmp(first, "END_KFM_FILE") == 0)
        {
            break;
        }
        if (std::strcmp(first, "DEFAULTPATHS") == 0)
        {
            long long count = 0;
            if (!tokens.Integer(count))
            {
                return malformed("DEFAULTPATHS without a count");
            }
            // Only a count of 1 announces the two path lines. Otherwise the loop goes on, and any
            // such lines are passed over one by one by the branch below.
            if (count != 1 || !pathsHonoured)
            {
                continue;
            }
            const char* keywords[2] = {"DEFAULTNIFPATH", "DEFAULTKFPATH"};
            std::optional<std::string>* targets[2] = {&defaultModelPath, &defaultSequencePath};
            // The two lines must follow directly and in this order, model folder first; a blank or
            // comment line between them makes the file malformed.
            for (int i = 0; i < 2; ++i)
            {
                std::string pathLine;
                if (!ReadKfmLine(reader, pathLine, tooLong) || tooLong)
                {
                    return malformed("the default paths are missing");
                }
                LineTokens pathTokens(pathLine);
                const char* keyword = pathTokens.Next("#");
                if (!keyword || std::strcmp(keyword, keywords[i]) != 0 || !pathTokens.Text(*targets[i]))
                {
                    return malformed("the default paths are malformed");
                }
            }
        }
        else if (std::strcmp(first, "DEFAULTNIFPATH") == 0 || std::strcmp(first, "DEFAULTKFPATH") == 0)
        {
            // Default path lines of a file whose DEFAULTPATHS line is not honoured.
            continue;
        }
        else if (std::strcmp(first, "MODEL") == 0)
        {
            std::optional<std::string> model;
            std::optional<std::string> root;
            if (!tokens.Text(model) || !tokens.Text(root))
            {
                return malformed("a MODEL line is incomplete");
            }
            const std::optional<std::string> full = Prefixed(defaultModelPath, model);
            SetModelPath(Chars(full));
            SetModelRoot(Chars(root));
        }
        else if (std::strcmp(first, "ANIMATION") == 0)
        {
            long long id = 0;
            long long index = 0;
            std::optional<std::string> name;
            std::optional<std::string> fileName;
            if (!tokens.Keyword("EVENTCODE") || !tokens.Integer(id) || !tokens.Text(name) || !tokens.Text(fileName) ||
                !tokens.Keyword("INDEX") || !tokens.Integer(index))
            {
                return malformed("an ANIMATION line is malformed");
            }
            const std::optional<std::string> full = Prefixed(defaultSequencePath, fileName);
            AddSequence(static_cast<std::uint32_t>(id), Chars(name), Chars(full), static_cast<std::int32_t>(index));
            source = static_cast<std::uint32_t>(id);
            haveSource = true;
        }
        else if (std::strcmp(first, "\tTRANSITION") == 0)
        {
            long long destination = 0;
            float duration = 0.0f;
            if (!tokens.Keyword("EVENTCODE") || !tokens.Integer(destination) || !tokens.Keyword("TYPE"))
            {
                return malformed("a TRANSITION line is malformed");
            }
            const char* type = tokens.Value();
            // The text form names just BLEND and MORPH. A chain is not stated as a type but
            // follows from the intermediate ids further down.
            TransitionType kind = TYPE_BLEND;
            if (type && std::strcmp(type, "MORPH") == 0)
            {
                kind = TYPE_MORPH;
            }
            else if (!type || std::strcmp(type, "BLEND") != 0)
            {
                return malformed("a TRANSITION line has an unknown TYPE");
            }
            if (!tokens.Keyword("DURATION") || !tokens.Real(duration))
            {
                return malformed("a TRANSITION line has no DURATION");
            }
            std::vector<std::uint32_t> intermediates;
            std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> pairs;
            // Legacy 1.x lines carry exactly one key pair right after the duration, with no counts
            // and no intermediate ids.
            if (oldTransitions)
            {
                pairs.emplace_back();
                if (!tokens.Text(pairs.back().first) || !tokens.Text(pairs.back().second))
                {
                    return malformed("a TRANSITION line lacks its text key pair");
                }
            }
            else
            {
                long long count = 0;
                if (!tokens.Keyword("INTERMEDIATEANIMS") || !tokens.Integer(count))
                {
                    return malformed("a TRANSITION line has no INTERMEDIATEANIMS");
                }
                // A count of zero or less reads nothing, and one that is too large fails at the
                // first missing token, so the line's length bounds the loop. In "INTERMEDIATEANIMS
                // 2#5#7#TEXTKEYPAIRS 0#" the ids are 5 and 7.
                for (long long i = 0; i < count; ++i)
                {
                    long long id = 0;
                    if (!tokens.Integer(id))
                    {
                        return malformed("a TRANSITION line has fewer intermediate ids than it counts");
                    }
                    intermediates.push_back(static_cast<std::uint32_t>(id));
                }
                if (!tokens.Keyword("TEXTKEYPAIRS") || !tokens.Integer(count))
                {
                    return malformed("a TRANSITION line has no TEXTKEYPAIRS");
                }
                for (long long i = 0; i < count; ++i)
                {
                    pairs.emplace_back();
                    if (!tokens.Text(pairs.back().first) || !tokens.Text(pairs.back().second))
                    {
                        return malformed("a TRANSITION line has fewer text key pairs than it counts");
                    }
                }
            }
            // A transition ahead of the first ANIMATION line has no source. It is still checked
            // for its form, then dropped.
            if (!haveSource)
            {
                continue;
            }
            const auto target = static_cast<std::uint32_t>(destination);
            // Any intermediate id turns the transition into a chain, whatever TYPE said. This call
            // comes first because the entries and pairs added below name their transition by
            // source and target. The text form has no time per entry, so each gets -1, which
            // stands for staying until the "end" key.
            SetTransition(source, target, intermediates.empty() ? kind : TYPE_CHAIN, duration);
            for (const std::uint32_t id : intermediates)
            {
                AddChainEntry(source, target, id, -1.0f);
            }
            for (const auto& [start, goal] : pairs)
            {
                // A pair that is NULL on both sides carries nothing and is left out, which is how
                // a legacy 1.x line expresses that it has no keys. One side alone is enough to
                // keep it.
                if (start || goal)
                {
                    AddTextKeyPair(source, target, Chars(start), Chars(goal));
                }
            }
        }
        else if (std::strcmp(first, "LAYERGROUP") == 0)
        {
            long long id = 0;
            long long count = 0;
            std::optional<std::string> name;
            if (!tokens.Keyword("GROUPID") || !tokens.Integer(id) || !tokens.Text(name) || !tokens.Keyword("LAYERS") ||
                !tokens.Integer(count))
            {
                return malformed("a LAYERGROUP line is malformed");
            }
            std::vector<std::pair<long long, long long>> members;
            for (long long i = 0; i < count; ++i)
            {
                long long sequence = 0;
                long long priority = 0;
                if (!tokens.Integer(sequence) || !tokens.Integer(priority))
                {
                    return malformed("a LAYERGROUP line has fewer layers than it counts");
                }
                members.emplace_back(sequence, priority);
            }
            const auto group = static_cast<std::uint32_t>(id);
            AddSequenceGroup(group, Chars(name));
            for (const auto& [sequence, priority] : members)
            {
                // A text layer gives just a sequence id and a priority; the other values match the
                // defaults of SequenceGroupInfo.
                AddGroupMember(group, static_cast<std::uint32_t>(sequence), static_cast<std::int32_t>(priority), 1.0f,
                               0.0f, 0.0f, -2);
            }
        }
        else
        {
            return malformed("a line starts with an unknown keyword");
        }
    }
    // Has to wait until the last line is read, since a chain may pass through sequences whose
    // ANIMATION lines come after it.
    ResolveChainEnds();
    return KFM_SUCCESS;
}

// The order of the reads is the file layout, and the version tests decide which fields exist.
// Reading a field that a version lacks, or skipping one it has, would shift everything behind it.
NiKFMTool::KFM_RC NiKFMTool::ReadBinary(NiBinaryStream& reader, std::uint32_t version)
{
    ByteCursor in(reader);
    std::optional<std::string> defaultModelPath;
    std::optional<std::string> defaultSequencePath;
    if (version < Version(1, 2, 3, 0) && in.Get<std::uint8_t>() != 0)
    {
        defaultModelPath = in.String();
        defaultSequencePath = in.String();
    }
    const std::optional<std::string> model = in.String();
    SetModelPath(Chars(Prefixed(defaultModelPath, model)));
    const std::optional<std::string> root = in.String();
    SetModelRoot(Chars(root));

    if (version >= Version(1, 2, 2, 0))
    {
        const auto syncKind = in.Get<std::int32_t>();
        const auto nonSyncKind = in.Get<std::int32_t>();
        const auto syncDuration = in.Get<float>();
        const auto nonSyncDuration = in.Get<float>();
        // The shared records only ever blend, morph or cross-fade.
        if (syncKind >= TYPE_BLEND && syncKind <= TYPE_CROSSFADE)
        {
            m_kDefaultSync.m_eType = static_cast<TransitionType>(syncKind);
        }
        if (nonSyncKind >= TYPE_BLEND && nonSyncKind <= TYPE_CROSSFADE)
        {
            m_kDefaultNonSync.m_eType = static_cast<TransitionType>(nonSyncKind);
        }
        m_kDefaultSync.m_fDuration = syncDuration;
        m_kDefaultNonSync.m_fDuration = nonSyncDuration;
    }

    // The smallest records: a sequence (id, two empty strings, index, no transitions), a
    // transition (destination, shared kind), a string pair, a chain entry, a group and a member.
    constexpr std::size_t SequenceBytes = 20;
    constexpr std::size_t TransitionBytes = 8;
    constexpr std::size_t PairBytes = 8;
    constexpr std::size_t ChainBytes = 8;
    constexpr std::size_t GroupBytes = 12;
    const std::size_t memberBytes = version >= Version(1, 2, 1, 0) ? 24 : 20;

    const std::uint32_t sequenceCount = in.Count(SequenceBytes);
    for (std::uint32_t s = 0; s < sequenceCount && !in.Failed(); ++s)
    {
        // Held locally until it is complete, so a sequence cut off by the end of the data is
        // discarded and does not enter the map.
        auto sequence = std::make_unique<Sequence>();
        sequence->m_uiSequenceID = in.Get<std::uint32_t>();
        sequence->m_kName = in.String();
        sequence->m_kFilename = Prefixed(defaultSequencePath, in.String());
        sequence->m_iAnimIndex = in.Get<std::int32_t>();
        const std::uint32_t transitionCount = in.Count(TransitionBytes);
        for (std::uint32_t t = 0; t < transitionCount && !in.Failed(); ++t)
        {
            const auto destination = in.Get<std::uint32_t>();
            const auto kind = in.Get<std::int32_t>();
            if (kind == TYPE_DEFAULT_SYNC || kind == TYPE_DEFAULT_NONSYNC)
            {
                // A shared kind has no body in the file. The sequence gets a pointer to the tool's
                // own record, so a later change to a default applies to every transition that uses
                // it.
                sequence->SetTransition(destination, kind == TYPE_DEFAULT_SYNC ? &m_kDefaultSync : &m_kDefaultNonSync);
                continue;
            }
            auto transition = std::make_unique<Transition>();
            transition->m_eType = static_cast<TransitionType>(kind);
            transition->m_fDuration = in.Get<float>();
            const std::uint32_t pairCount = in.Count(PairBytes);
            for (std::uint32_t p = 0; p < pairCount && !in.Failed(); ++p)
            {
                TextKeyPair pair;
                pair.m_kStartKey = in.String();
                pair.m_kTargetKey = in.String();
                transition->m_kTextKeyPairs.push_back(std::move(pair));
            }
            std::uint32_t chainCount = in.Count(ChainBytes);
            if (version < Version(1, 2, 4, 0) && chainCount != 0)
            {
                in.Get<std::int32_t>();
                in.Get<float>();
                --chainCount;
            }
            for (std::uint32_t c = 0; c < chainCount && !in.Failed(); ++c)
            {
                ChainInfo entry;
                entry.m_uiSequenceID = in.Get<std::uint32_t>();
                entry.m_fDuration = in.Get<float>();
                transition->m_kChainInfo.push_back(entry);
            }
            if (in.Failed())
            {
                break;
            }
            // Tested only after the body has been read, so that the cursor stands at the next
            // transition and the rest of the file can still be used.
            if (!IsKnownKind(kind))
            {
                LogAnimationProblem("KFM file: a transition of an unknown kind is refused");
                continue;
            }
            // Ownership passes to the sequence here; until this point the unique_ptr frees the
            // record on each early exit above.
            sequence->SetTransition(destination, transition.release());
        }
        if (in.Failed())
        {
            break;
        }
        // std::move is only a cast, so the id can still be read for the index before the pointer
        // is moved in. A repeated id replaces the earlier sequence; groups below work the same
        // way.
        m_kSequences[sequence->m_uiSequenceID] = std::move(sequence);
    }

    const std::uint32_t groupCount = in.Count(GroupBytes);
    for (std::uint32_t g = 0; g < groupCount && !in.Failed(); ++g)
    {
        auto group = std::make_unique<SequenceGroup>();
        group->m_uiGroupID = in.Get<std::uint32_t>();
        group->m_kName = in.String();
        const std::uint32_t memberCount = in.Count(memberBytes);
        for (std::uint32_t m = 0; m < memberCount && !in.Failed(); ++m)
        {
            SequenceGroupInfo member;
            member.m_uiSequenceID = in.Get<std::uint32_t>();
            member.m_iPriority = in.Get<std::int32_t>();
            member.m_fWeight = in.Get<float>();
            member.m_fEaseInTime = in.Get<float>();
            member.m_fEaseOutTime = in.Get<float>();
            if (version >= Version(1, 2, 1, 0))
            {
                member.m_iSynchronizeSequenceID = in.Get<std::int32_t>();
            }
            group->m_kSequenceInfo.push_back(member);
        }
        if (in.Failed())
        {
            break;
        }
        m_kSequenceGroups[group->m_uiGroupID] = std::move(group);
    }

    // Runs after all sequences are stored, because a chain's expansion follows transitions of
    // other sequences. It comes before the failure check so that the part kept from a damaged file
    // is also free of overlong chains.
    RefuseLongChains();
    // One check is enough for the whole read, since a failure anywhere above stays set in the
    // cursor.
    if (in.Failed())
    {
        LogAnimationProblem("KFM file: the binary data end early or hold a count or length past their end");
        return KFM_ERR_FILE_CONTENT;
    }
    return KFM_SUCCESS;
}
