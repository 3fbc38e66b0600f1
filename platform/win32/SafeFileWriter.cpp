/*
 * Gathers written bytes in memory, passes them to a temporary file and finally swaps that file for
 * the target. Open resolves the paths and creates the temporary, Write and Flush feed it through
 * WriteThrough, and Commit syncs, closes and renames it. Commit takes the descriptor and then the
 * temporary name out of the object as each is dealt with, so Abandon, run by the destructor and by
 * the next Open, cleans up just what is left. The first failure stays in m_failed and m_failure
 * until the next Open.
 */
#include "platform/win32/SafeFileWriter.h"

#include "platform/win32/PathResolver.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace win32
{
namespace safe_file_writer
{
constexpr std::size_t kBufferSize = 64 * 1024;

int OpenFile(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t WriteFile(int fd, const void* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int SyncFile(int fd)
{
    return ::fsync(fd);
}

int CloseFile(int fd)
{
    return ::close(fd);
}

int LinkFile(const char* from, const char* to)
{
    return ::link(from, to);
}

int RenameFile(const char* from, const char* to)
{
    return ::rename(from, to);
}

int SyncFolder(const char* folder)
{
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
    {
        return -1;
    }
    const int result = ::fsync(fd);
    // The close may overwrite errno, and Commit reads it afterwards to tell EINVAL from a real
    // failure.
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

const SafeFileCalls kDefaultCalls = {&OpenFile, &WriteFile, &SyncFile, &CloseFile, &LinkFile, &RenameFile, &SyncFolder};

SafeFileCalls& Calls()
{
    static SafeFileCalls calls = kDefaultCalls;
    return calls;
}

// Shared by all writers of the process, for temporaries and backups alike; atomic, so two threads
// never draw the same number at once.
std::atomic<unsigned> g_counter{0};

// The folder part of a path, for syncing and creating: "/a/b.sav" gives "/a", "/b.sav" gives "/",
// and a bare "b.sav" gives ".".
std::string FolderOf(const std::string& hostPath)
{
    const std::size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos)
    {
        return ".";
    }
    return slash == 0 ? std::string("/") : hostPath.substr(0, slash);
}

// Creates a file of a name no other writer uses: the process id and a counter beside the name,
// and O_EXCL against the leftover of a killed process that had the same id.
int CreateUnique(const std::string& base, std::string& made)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        made = base + "." + std::to_string(::getpid()) + "-" + std::to_string(g_counter.fetch_add(1)) + ".tmp";
        const int fd = Calls().open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try with the next counter value; any other
        // error goes to the caller with errno intact.
        if (fd >= 0 || errno != EEXIST)
        {
            return fd;
        }
    }
    return -1;
}

// A write may accept fewer bytes than asked, so the loop moves on by what was taken: 100 bytes
// with 60 accepted leaves 40 for the next round. On false, errno holds the reason.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = Calls().write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        if (written == 0)
        {
            // A write of nothing sets no errno, so one is supplied; looping on instead might never
            // end.
            errno = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A copy of source under a new unique name beside base, on disk; false with nothing left over.
bool CopyToUnique(const std::string& source, const std::string& base, std::string& made)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
    {
        return false;
    }
    const int out = CreateUnique(base, made);
    bool ok = out >= 0;
    char chunk[kBufferSize];
    while (ok)
    {
        const ssize_t got = ::read(in, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got <= 0)
        {
            // Zero bytes read is the end of the source and a success; a negative result is a read
            // error.
            ok = got == 0;
            break;
        }
        ok = WriteAll(out, chunk, static_cast<std::size_t>(got));
    }
    ::close(in);
    if (out >= 0)
    {
        // The call stands before "&& ok" so that the sync, and likewise the close below, runs even
        // after a failed copy and the descriptor is not leaked.
        ok = Calls().syncFile(out) == 0 && ok;
        ok = Calls().close(out) == 0 && ok;
        if (!ok)
        {
            ::unlink(made.c_str());
        }
    }
    return ok;
}
} // namespace safe_file_writer

using namespace safe_file_writer;

const SafeFileCalls& DefaultSafeFileCalls()
{
    return kDefaultCalls;
}

SafeFileCalls ReplaceSafeFileCalls(const SafeFileCalls& calls)
{
    const SafeFileCalls previous = Calls();
    Calls() = calls;
    return previous;
}

SafeFileWriter::SafeFileWriter(const std::wstring& target) : m_target(target) {}

SafeFileWriter::~SafeFileWriter()
{
    Abandon();
}

// Keeps the first reason only, since later failures are mostly consequences of it. The result is
// always false, so callers can return it directly.
bool SafeFileWriter::Fail(const char* action, int error)
{
    if (!m_failed)
    {
        m_failure = std::string("cannot ") + action + " \"" + m_hostTarget + "\": " + std::strerror(error);
    }
    m_failed = true;
    return false;
}

// Can be called again on the same writer: an unfinished temporary is dropped and the failure state
// reset, while the backup name and the skipped sync stay as set.
bool SafeFileWriter::Open(bool createFolders)
{
    Abandon();
    m_failure.clear();
    m_failed = false;
    m_backupMade = false;
    m_hostTarget = ResolvePath(m_target);
    if (createFolders)
    {
        std::error_code ec;
        std::filesystem::create_directories(FolderOf(m_hostTarget), ec);
        // Components that did not exist before are spelled as asked; resolve once more.
        m_hostTarget = ResolvePath(m_target);
    }
    // Resolved again although KeepBackup did so, because the folders created above may change how
    // the path resolves.
    m_hostBackup = m_backup.empty() ? std::string() : ResolvePath(m_backup);
    struct stat old
    {
    };
    if (::stat(m_hostTarget.c_str(), &old) == 0 && S_ISDIR(old.st_mode))
    {
        return Fail("replace the folder", EISDIR);
    }
    const int fd = CreateUnique(m_hostTarget, m_hostTemporary);
    if (fd < 0)
    {
        const int error = errno;
        // The name left here belongs to no file of this writer; kept, it would make Abandon unlink
        // somebody else's file.
        m_hostTemporary.clear();
        return Fail("create a temporary file beside", error);
    }
    m_fd = fd;
    // The new file keeps the permissions of the one it replaces.
    if (::stat(m_hostTarget.c_str(), &old) == 0)
    {
        ::fchmod(m_fd, old.st_mode & 07777);
    }
    m_buffer.clear();
    m_buffer.reserve(kBufferSize);
    return true;
}

void SafeFileWriter::KeepBackup(const std::wstring& backup)
{
    m_backup = backup;
    m_hostBackup = backup.empty() ? std::string() : ResolvePath(backup);
}

bool SafeFileWriter::WriteThrough(const char* data, std::size_t size)
{
    if (!WriteAll(m_fd, data, size))
    {
        return Fail("write the new content of", errno);
    }
    return true;
}

bool SafeFileWriter::Write(const void* data, std::size_t size)
{
    // After an earlier failure Fail leaves the first reason in place, so EBADF is reported only
    // for a writer that was not open.
    if (!IsOpen() || m_failed)
    {
        return Fail("write the new content of", EBADF);
    }
    const char* bytes = static_cast<const char*>(data);
    // With 60000 bytes waiting, 6000 more would make 66000, above 65536: the 60000 are flushed
    // first and the 6000 then start the empty buffer.
    if (m_buffer.size() + size <= kBufferSize)
    {
        m_buffer.insert(m_buffer.end(), bytes, bytes + size);
        return true;
    }
    if (!Flush())
    {
        return false;
    }
    // A piece that would fill the buffer by itself goes straight to the file; the flush before it
    // keeps the bytes in order.
    if (size >= kBufferSize)
    {
        return WriteThrough(bytes, size);
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    return true;
}

bool SafeFileWriter::Flush()
{
    if (!IsOpen() || m_failed)
    {
        return Fail("write the new content of", EBADF);
    }
    if (m_buffer.empty())
    {
        return true;
    }
    const bool ok = WriteThrough(m_buffer.data(), m_buffer.size());
    // Emptied after a failure too: part of the bytes may already be in the file, and m_failed
    // stops any further write.
    m_buffer.clear();
    return ok;
}

bool SafeFileWriter::MakeBackup()
{
    struct stat old
    {
    };
    // lstat does not follow links, so a target that is itself a symbolic link gets no backup, nor
    // does one that does not exist yet.
    if (m_hostBackup.empty() || ::lstat(m_hostTarget.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
    {
        return false;
    }
    // The backup is made under a name of its own and renamed into place, so that an old backup
    // is replaced whole, never emptied first.
    std::string made;
    bool ok = false;
    for (int attempt = 0; attempt < 100 && !ok; ++attempt)
    {
        made = m_hostBackup + "." + std::to_string(::getpid()) + "-" + std::to_string(g_counter.fetch_add(1)) + ".tmp";
        if (Calls().link(m_hostTarget.c_str(), made.c_str()) == 0)
        {
            ok = true;
        }
        else if (errno != EEXIST)
        {
            // Any error but a taken name ends the link attempts and leaves the work to the copy
            // below.
            break;
        }
    }
    // File systems without hard links get a copy.
    if (!ok && !CopyToUnique(m_hostTarget, m_hostBackup, made))
    {
        return false;
    }
    if (Calls().rename(made.c_str(), m_hostBackup.c_str()) != 0)
    {
        ::unlink(made.c_str());
        return false;
    }
    return true;
}

// The order matters: flush, sync and close come before the rename, so that the target's name never
// points to content whose errors are still unknown. The writer is closed afterwards whatever the
// result.
bool SafeFileWriter::Commit()
{
    if (!IsOpen())
    {
        return Fail("put in place the new content of", EBADF);
    }
    bool ok = !m_failed && Flush();
    if (ok && !m_skipSync && Calls().syncFile(m_fd) != 0)
    {
        ok = Fail("put on disk the new content of", errno);
    }
    const int fd = m_fd;
    // Given up before the close, so that Abandon cannot close the same number again after it has
    // passed to another file.
    m_fd = -1;
    // Closes even when an earlier step failed; the close error counts only if nothing failed
    // before.
    if (Calls().close(fd) != 0 && ok)
    {
        ok = Fail("close the new content of", errno);
    }
    if (!ok)
    {
        ::unlink(m_hostTemporary.c_str());
        m_hostTemporary.clear();
        return false;
    }
    if (!m_hostBackup.empty())
    {
        // Must happen before the rename below, while the target's name still leads to the old
        // content.
        m_backupMade = MakeBackup();
    }
    if (Calls().rename(m_hostTemporary.c_str(), m_hostTarget.c_str()) != 0)
    {
        Fail("put in place the new content of", errno);
        ::unlink(m_hostTemporary.c_str());
        m_hostTemporary.clear();
        return false;
    }
    // The temporary's name no longer exists, so nothing is left for Abandon to unlink.
    m_hostTemporary.clear();
    // A file system that cannot sync folders (EINVAL) has nothing more to offer.
    if (!m_skipSync && Calls().syncFolder(FolderOf(m_hostTarget).c_str()) != 0 && errno != EINVAL)
    {
        // The new content is already in place here; false means only that the rename may not
        // outlast a power cut.
        return Fail("put on disk the folder entry of", errno);
    }
    return true;
}

void SafeFileWriter::Abandon()
{
    if (m_fd >= 0)
    {
        Calls().close(m_fd);
        m_fd = -1;
    }
    if (!m_hostTemporary.empty())
    {
        ::unlink(m_hostTemporary.c_str());
        m_hostTemporary.clear();
    }
    m_buffer.clear();
}

std::wstring SafeFileWriter::GetTemporaryPath() const
{
    return m_hostTemporary.empty() ? std::wstring() : ToProgramPath(m_hostTemporary);
}

bool WriteWholeFile(const std::wstring& target, std::initializer_list<FileBytes> pieces, bool createFolders,
                    std::string* failure)
{
    SafeFileWriter writer(target);
    bool ok = writer.Open(createFolders);
    for (const FileBytes& piece : pieces)
    {
        // Once a step fails the remaining pieces are skipped. An empty piece is not passed on, so
        // its data pointer is never used.
        ok = ok && (piece.size == 0 || writer.Write(piece.data, piece.size));
    }
    ok = ok && writer.Commit();
    if (!ok && failure)
    {
        *failure = writer.GetFailure();
    }
    return ok;
}
} // namespace win32
