#pragma once
// The bytes of a data file that a reader of the program loads at run time (a dictionary
// installed by a package). The file is mapped, not copied, so that opening a large
// dictionary costs only the pages its look-ups touch; only a regular file is taken,
// never one larger than a cap, so that a wrong path (a device, a pipe, a huge file) costs
// nothing and never blocks. Bytes given in memory (tests) are held the same way.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class DataFile {
public:
    DataFile() = default;
    explicit DataFile(std::string bytes) : m_owned(std::move(bytes)) {}
    ~DataFile();
    DataFile(DataFile&& other) noexcept;
    DataFile& operator=(DataFile&& other) noexcept;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // The file at path, or nothing when it cannot be opened, is not a regular file or is
    // larger than maxBytes.
    static std::optional<DataFile> Open(const std::string& path, size_t maxBytes);

    std::string_view Bytes() const {
        return m_map != nullptr ? std::string_view(m_map, m_size) : std::string_view(m_owned);
    }

private:
    std::string m_owned;
    const char* m_map = nullptr;
    size_t m_size = 0;
};
