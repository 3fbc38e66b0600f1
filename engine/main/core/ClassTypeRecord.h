#pragma once
// The static type record of an engine class: its name (the name scene files store) and the
// record of its direct base. Records are compared by address.

struct ClassTypeRecord
{
    const char* m_pcName;
    const ClassTypeRecord* m_pkBaseRecord;
};

// Records are constant-initialised, so they are complete before any dynamic initialiser runs.
#define NI_DECLARE_TYPE_RECORD                                                                                         \
public:                                                                                                                \
    static const ClassTypeRecord ms_kTypeRecord;                                                                       \
    const ClassTypeRecord* GetTypeRecord() const override;

#define NI_IMPLEMENT_TYPE_RECORD(classname, basename)                                                                  \
    const ClassTypeRecord classname::ms_kTypeRecord{#classname, &basename::ms_kTypeRecord};                            \
    const ClassTypeRecord* classname::GetTypeRecord() const                                                            \
    {                                                                                                                  \
        return &ms_kTypeRecord;                                                                                        \
    }
