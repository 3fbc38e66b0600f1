#pragma once
// The description of one animated actor as a KFM file gives it: the model file and its animated
// root, the sequences by numeric id with the animation files that hold them, the transitions
// allowed between sequences and the groups of sequences that play together. Plain data with
// lookups and editing operations that answer result codes; it knows no scene objects.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiRefObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NiBinaryStream;

class NiKFMTool : public NiRefObject
{
public:
    enum KFM_RC : std::int32_t
    {
        KFM_SUCCESS = 0,
        KFM_ERR_SEQUENCE = 2,
        KFM_ERR_TRANSITION = 3,
        KFM_ERR_TRANSITION_TYPE = 4,
        KFM_ERR_NULL_TEXT_KEYS = 6,
        KFM_ERR_INFINITE_CHAIN = 10,
        KFM_ERR_SEQUENCE_GROUP = 11,
        KFM_ERR_FILE_CONTENT = 14,
        KFM_ERR_FILE_FORMAT = 15
    };

    enum TransitionType : std::int32_t
    {
        TYPE_BLEND = 0,
        TYPE_MORPH = 1,
        TYPE_CROSSFADE = 2,
        TYPE_CHAIN = 3,
        // Stored kinds: the two shared default records and every record of its own.
        TYPE_DEFAULT_SYNC = 4,
        TYPE_DEFAULT_NONSYNC = 5,
        TYPE_OWN = 6
    };

    // Chains expand to at most this many sequence ids.
    static constexpr std::size_t MaxChainIds = 1000;
    // Text lines (and the header line) hold at most this many characters.
    static constexpr std::uint32_t MaxLineLength = 256;

    struct TextKeyPair
    {
        std::optional<std::string> m_kStartKey;
        std::optional<std::string> m_kTargetKey;
        const char* GetStartKey() const { return m_kStartKey ? m_kStartKey->c_str() : nullptr; }
        const char* GetTargetKey() const { return m_kTargetKey ? m_kTargetKey->c_str() : nullptr; }
    };

    struct ChainInfo
    {
        std::uint32_t m_uiSequenceID = 0;
        // -1.0: until the intermediate sequence's "end" text key.
        float m_fDuration = -1.0f;
    };

    struct Transition
    {
        TransitionType m_eType = TYPE_BLEND;
        float m_fDuration = 0.0f;
        std::vector<TextKeyPair> m_kTextKeyPairs;
        std::vector<ChainInfo> m_kChainInfo;
        TransitionType m_eStoredType = TYPE_OWN;

        // The kind the file states: 4 or 5 for the shared records, else the kind.
        TransitionType EffectiveType() const
        {
            return m_eStoredType == TYPE_DEFAULT_SYNC || m_eStoredType == TYPE_DEFAULT_NONSYNC ? m_eStoredType
                                                                                               : m_eType;
        }
        bool IsShared() const { return m_eStoredType != TYPE_OWN; }
    };

    struct Sequence
    {
        Sequence() = default;
        ~Sequence();
        Sequence(const Sequence&) = delete;
        Sequence& operator=(const Sequence&) = delete;

        std::uint32_t m_uiSequenceID = 0;
        std::optional<std::string> m_kName;
        std::optional<std::string> m_kFilename;
        std::int32_t m_iAnimIndex = 0;
        // Own records are owned here; the shared default records belong to the tool.
        std::map<std::uint32_t, Transition*> m_kTransitions;

        const char* GetName() const { return m_kName ? m_kName->c_str() : nullptr; }
        const char* GetFilename() const { return m_kFilename ? m_kFilename->c_str() : nullptr; }
        void SetTransition(std::uint32_t destination, Transition* transition);
    };

    struct SequenceGroupInfo
    {
        std::uint32_t m_uiSequenceID = 0;
        std::int32_t m_iPriority = 0;
        float m_fWeight = 1.0f;
        float m_fEaseInTime = 0.0f;
        float m_fEaseOutTime = 0.0f;
        std::int32_t m_iSynchronizeSequenceID = -2;
    };

    struct SequenceGroup
    {
        std::uint32_t m_uiGroupID = 0;
        std::optional<std::string> m_kName;
        std::vector<SequenceGroupInfo> m_kSequenceInfo;
    };

    explicit NiKFMTool(const char* basePath = nullptr);
    ~NiKFMTool() override;
    NiKFMTool(const NiKFMTool&) = delete;
    NiKFMTool& operator=(const NiKFMTool&) = delete;

    // --- editing ---
    KFM_RC AddSequence(std::uint32_t sequenceId, const char* name, const char* filename, std::int32_t animIndex);
    KFM_RC SetTransition(std::uint32_t sourceId, std::uint32_t destinationId, TransitionType type, float duration);
    KFM_RC AddChainEntry(std::uint32_t sourceId, std::uint32_t destinationId, std::uint32_t intermediateId,
                         float duration);
    KFM_RC AddTextKeyPair(std::uint32_t sourceId, std::uint32_t destinationId, const char* startKey,
                          const char* targetKey);
    KFM_RC AddSequenceGroup(std::uint32_t groupId, const char* name);
    KFM_RC AddGroupMember(std::uint32_t groupId, std::uint32_t sequenceId, std::int32_t priority, float weight,
                          float easeInTime, float easeOutTime, std::int32_t synchronizeId);

    // --- queries ---
    Sequence* GetSequence(std::uint32_t sequenceId) const;
    SequenceGroup* GetSequenceGroup(std::uint32_t groupId) const;
    std::uint32_t GetSequenceCount() const { return static_cast<std::uint32_t>(m_kSequences.size()); }
    Transition* GetTransition(std::uint32_t sourceId, std::uint32_t destinationId) const;
    KFM_RC HasTransition(std::uint32_t sourceId, std::uint32_t destinationId, bool& exists) const;
    // Every id once; an empty vector when there is none.
    std::vector<std::uint32_t> GetSequenceIds() const;
    Transition& GetDefaultSyncTransition() { return m_kDefaultSync; }
    Transition& GetDefaultNonSyncTransition() { return m_kDefaultNonSync; }

    const char* GetBasePath() const { return m_kBasePath ? m_kBasePath->c_str() : nullptr; }
    void SetBasePath(const char* path);
    const char* GetModelPath() const { return m_kModelPath ? m_kModelPath->c_str() : nullptr; }
    void SetModelPath(const char* path);
    const char* GetModelRoot() const { return m_kModelRoot ? m_kModelRoot->c_str() : nullptr; }
    void SetModelRoot(const char* name);

    // The model file in the program's path form, resolved against the base path when relative;
    // null without a model path, or for a relative one without base path. Valid until the next
    // path call.
    const char* GetModelFilePath();
    const char* GetSequenceFilePath(std::uint32_t sequenceId);
    // Joins a relative path (leading "..\" climbing folders) to a base folder.
    const char* ResolvePath(const char* relativePath, const char* basePath);
    static bool IsAbsolutePath(const char* path);

    // Appends the chain's expansion (repeated ids included) to ids; only measures its length.
    void ExpandChain(std::uint32_t sourceId, std::uint32_t destinationId, const Transition& transition,
                     std::vector<std::uint32_t>& ids) const;
    bool IsChainShortEnough(std::uint32_t sourceId, std::uint32_t destinationId, const Transition& transition) const;
    // A chain entry staying "until the end" that a blend from "end" leaves anyway stays 0 s.
    void ResolveChainEnds();

    // --- reading ---
    // Reads a KFM file, text or binary, from its header line on; path: the file's name, whose
    // folder becomes the base path.
    KFM_RC ReadFile(NiBinaryStream& reader, const char* path);

private:
    const char* ResolveFile(const char* path);
    KFM_RC ReadText(NiBinaryStream& reader, std::uint32_t version, bool legacy);
    KFM_RC ReadBinary(NiBinaryStream& reader, std::uint32_t version);
    // Drops the kind-3 transitions whose expansion is longer than MaxChainIds.
    void RefuseLongChains();

    std::optional<std::string> m_kBasePath;
    std::string m_kPathBuffer;
    std::optional<std::string> m_kModelPath;
    std::optional<std::string> m_kModelRoot;
    std::map<std::uint32_t, std::unique_ptr<Sequence>> m_kSequences;
    std::map<std::uint32_t, std::unique_ptr<SequenceGroup>> m_kSequenceGroups;
    Transition m_kDefaultSync;
    Transition m_kDefaultNonSync;
};

using NiKFMToolPtr = NiPointer<NiKFMTool>;
