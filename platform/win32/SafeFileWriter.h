#pragma once
// The one writer of files that replace a user's or the game's file (saved games, documents, ini
// files, scene files, pictures, recordings, reports). The bytes go to a temporary file of this
// writer's own beside the target, are put on disk, and only then take the target's place in one
// atomic rename; after the rename the folder is put on disk too, or a power cut could lose the
// new name. A writer killed at any moment leaves the old file or the new one, whole, and at most
// its own temporary beside them. The temporary's name carries the process id and a counter, so
// two writers of one file never share one.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

namespace win32
{
class SafeFileWriter
{
public:
    // target: a program path ("Z:\...", or relative to the working folder).
    explicit SafeFileWriter(const std::wstring& target);
    // A writer that was opened but not committed is abandoned: the target stays as it was.
    ~SafeFileWriter();

    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Creates the temporary (and, when asked, the missing folders of the target's path).
    bool Open(bool createFolders = false);
    // When the new file takes the target's place, the target's old content stays under this name
    // (a program path in the same folder), made by a hard link or, where links are refused, by a
    // synced copy, so that the target itself is whole at every instant. A backup that cannot be
    // made does not stop the commit; BackupMade tells.
    void KeepBackup(const std::wstring& backup);

    // For files rebuilt from others at every start (compiled shaders): the replace stays atomic,
    // but the bytes and the folder entry are not waited for on disk. A power cut may lose the new
    // file (the old one or none is left), which the next start builds again.
    void SkipDiskSync() { m_skipSync = true; }

    // After a failed write every later one fails too, and so does the commit: a file with a gap
    // must never take the target's place.
    bool Write(const void* data, std::size_t size);
    // Hands the buffered bytes to the system, so that they survive the process (not a power cut).
    bool Flush();
    // Puts the bytes on disk, closes the file (a close error is a failure), makes the backup,
    // renames the temporary over the target and puts the folder on disk. True only when all of it
    // happened; on a failure before the rename the target is untouched and the temporary gone.
    bool Commit();
    // Drops the temporary; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return m_fd >= 0; }
    bool BackupMade() const { return m_backupMade; }
    const std::wstring& GetTarget() const { return m_target; }
    // The temporary in program form, readable while the writer is open (after Flush).
    std::wstring GetTemporaryPath() const;
    // Why the last step failed, for the caller's log line ("putting ... on disk: No space left").
    const std::string& GetFailure() const { return m_failure; }

private:
    bool Fail(const char* action, int error);
    bool WriteThrough(const char* data, std::size_t size);
    bool MakeBackup();

    std::wstring m_target;
    std::string m_hostTarget;
    std::string m_hostTemporary;
    std::wstring m_backup;
    std::string m_hostBackup;
    std::vector<char> m_buffer;
    std::string m_failure;
    int m_fd = -1;
    bool m_failed = false;
    bool m_backupMade = false;
    bool m_skipSync = false;
};

struct FileBytes
{
    const void* data;
    std::size_t size;
};

// Writes the pieces one after the other as the new content of target through a SafeFileWriter.
// failure (optional) receives the reason when the result is false.
bool WriteWholeFile(const std::wstring& target, std::initializer_list<FileBytes> pieces, bool createFolders,
                    std::string* failure = nullptr);

// The system calls the writer makes, replaceable so that tests can count them, fail them or end
// the process at one of them. Tests replace them while no writer runs.
struct SafeFileCalls
{
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*syncFile)(int fd);
    int (*close)(int fd);
    int (*link)(const char* from, const char* to);
    int (*rename)(const char* from, const char* to);
    // Opens the folder, puts its entries on disk and closes it again.
    int (*syncFolder)(const char* folder);
};

const SafeFileCalls& DefaultSafeFileCalls();
// Installs calls and returns the ones they replace.
SafeFileCalls ReplaceSafeFileCalls(const SafeFileCalls& calls);
} // namespace win32
