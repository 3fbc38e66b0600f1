/*
 * Maps a whole file in the constructor and unmaps it in the destructor; a failure on the way
 * leaves the null pointer that IsOpen tests.
 */
#include "platform/win32/MappedFile.h"

#include "platform/win32/PathResolver.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace win32
{
MappedFile::MappedFile(const std::wstring& programPath)
{
    const int fd = open(ResolvePath(programPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return;
    }
    struct stat st
    {
    };
    // mmap refuses a length of zero, and only a regular file has a size to rely on.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    {
        const auto size = static_cast<std::size_t>(st.st_size);
        // MAP_PRIVATE allows writable pages although the file is opened read-only.
        void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
        if (bytes != MAP_FAILED)
        {
            m_bytes = static_cast<std::uint8_t*>(bytes);
            m_size = size;
#ifdef MADV_SEQUENTIAL
            madvise(bytes, size, MADV_SEQUENTIAL); // a hint: documents are read front to back
#endif
        }
    }
    close(fd); // the mapping keeps the file
}

MappedFile::~MappedFile()
{
    if (m_bytes)
    {
        munmap(m_bytes, m_size);
    }
}
} // namespace win32
