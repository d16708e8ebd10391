#include "reading/DataFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

DataFile::~DataFile() {
    if (m_map != nullptr) munmap(const_cast<char*>(m_map), m_size);
}

DataFile::DataFile(DataFile&& other) noexcept
    : m_owned(std::move(other.m_owned)),
      m_map(std::exchange(other.m_map, nullptr)),
      m_size(std::exchange(other.m_size, 0)) {}

DataFile& DataFile::operator=(DataFile&& other) noexcept {
    if (this != &other) {
        if (m_map != nullptr) munmap(const_cast<char*>(m_map), m_size);
        m_owned = std::move(other.m_owned);
        m_map = std::exchange(other.m_map, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

std::optional<DataFile> DataFile::Open(const std::string& path, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO named by mistake must not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<DataFile> file;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        static_cast<size_t>(status.st_size) <= maxBytes) {
        file.emplace();
        if (status.st_size > 0) {
            const auto size = static_cast<size_t>(status.st_size);
            void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map == MAP_FAILED) {
                file.reset();
            } else {
                file->m_map = static_cast<const char*>(map);
                file->m_size = size;
            }
        }
    }
    close(fd);
    return file;
}
