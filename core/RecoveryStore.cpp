#include "core/RecoveryStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "core/File.h"

namespace {

constexpr std::string_view kMagic = "MURMO recovery 1\n";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kRecoverySuffix = ".recovery";
// A recovery file is never larger than a document's text plus a header.
constexpr off_t kMaxFileBytes = 64 * 1024 * 1024;

const char* EncodingKey(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "utf-8";
        case TextEncoding::Utf8Bom:
            return "utf-8-bom";
        case TextEncoding::Cp932:
            break;
    }
    return "cp932";
}

// "name value\n" for a number or a word, "name length\nbytes\n" for any bytes.
void PutField(std::string& out, std::string_view name, std::string_view value) {
    out.append(name).append(" ").append(value).append("\n");
}
void PutBytes(std::string& out, std::string_view name, std::string_view bytes) {
    PutField(out, name, std::to_string(bytes.size()));
    out.append(bytes).append("\n");
}

// Reads the fields back in the order they were written; any difference fails.
class FieldReader {
public:
    explicit FieldReader(std::string_view data) : m_data(data) {}

    std::optional<std::string_view> Field(std::string_view name) {
        if (m_data.substr(0, name.size()) != name || m_data.substr(name.size(), 1) != " ")
            return std::nullopt;
        const size_t end = m_data.find('\n');
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view value = m_data.substr(name.size() + 1, end - name.size() - 1);
        m_data.remove_prefix(end + 1);
        return value;
    }
    std::optional<int64_t> Number(std::string_view name) {
        const auto text = Field(name);
        if (!text) return std::nullopt;
        int64_t value = 0;
        auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
        return value;
    }
    std::optional<std::string> Bytes(std::string_view name) {
        const auto size = Number(name);
        if (!size || *size < 0 || static_cast<uint64_t>(*size) + 1 > m_data.size())
            return std::nullopt;
        const size_t n = static_cast<size_t>(*size);
        if (m_data[n] != '\n') return std::nullopt;
        std::string bytes(m_data.substr(0, n));
        m_data.remove_prefix(n + 1);
        return bytes;
    }
    bool AtEnd() const { return m_data.empty(); }

private:
    std::string_view m_data;
};

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// Reads a regular file whole (up to kMaxFileBytes); nullopt when it cannot.
std::optional<std::string> ReadSmallFile(const std::string& path) {
    int error = 0;
    struct stat st {};
    const int fd = OpenWithoutBlocking(path.c_str(), O_RDONLY, FileKinds::Regular, &error, &st);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> result;
    if (st.st_size <= kMaxFileBytes) {
        std::string data(static_cast<size_t>(st.st_size), '\0');
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done == data.size()) result = std::move(data);
    }
    ::close(fd);
    return result;
}

// Opens (making it when missing) and locks owner's lock file without waiting. -1 when
// another open file holds its lock (the owner is alive, or another copy claimed it).
int TakeLock(const std::string& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        // Another copy may have removed the file between the open and the lock: the lock
        // counts only on the file the name still names.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

}  // namespace

std::string FormatRecovery(const RecoveryRecord& record) {
    std::string out(kMagic);
    PutField(out, "pid", std::to_string(record.pid));
    PutField(out, "saved", std::to_string(record.savedAt));
    PutField(out, "encoding", EncodingKey(record.encoding));
    PutField(out, "line-end", record.lineEnd == cp932::LineEnd::Lf ? "lf" : "crlf");
    PutBytes(out, "path", record.path);
    PutBytes(out, "title", record.title);
    PutBytes(out, "text", record.bytes);
    return out;
}

std::optional<RecoveryRecord> ParseRecovery(std::string_view data) {
    if (data.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    FieldReader in(data.substr(kMagic.size()));
    RecoveryRecord record;
    const auto pid = in.Number("pid");
    const auto saved = in.Number("saved");
    const auto encoding = in.Field("encoding");
    const auto lineEnd = in.Field("line-end");
    if (!pid || !saved || !encoding || !lineEnd) return std::nullopt;
    record.pid = *pid;
    record.savedAt = *saved;
    if (*encoding == "cp932")
        record.encoding = TextEncoding::Cp932;
    else if (*encoding == "utf-8")
        record.encoding = TextEncoding::Utf8;
    else if (*encoding == "utf-8-bom")
        record.encoding = TextEncoding::Utf8Bom;
    else
        return std::nullopt;
    if (*lineEnd == "crlf")
        record.lineEnd = cp932::LineEnd::CrLf;
    else if (*lineEnd == "lf")
        record.lineEnd = cp932::LineEnd::Lf;
    else
        return std::nullopt;
    auto path = in.Bytes("path");
    auto title = in.Bytes("title");
    auto bytes = in.Bytes("text");
    if (!path || !title || !bytes || !in.AtEnd()) return std::nullopt;
    record.path = std::move(*path);
    record.title = std::move(*title);
    record.bytes = std::move(*bytes);
    return record;
}

std::u16string RecoveredText(const RecoveryRecord& record) {
    cp932::LineEnd style = record.lineEnd;
    return DecodeText(record.bytes, record.encoding, &style);
}

RecoveryStore::RecoveryStore(std::string folder) : m_folder(std::move(folder)) {}

RecoveryStore::~RecoveryStore() {
    Release();
    if (m_lockFd < 0) return;
    if (!m_keep) {
        for (int slot : m_written) ::unlink(FileOf(slot).c_str());
        // Removed while still locked, so that no other copy takes it meanwhile.
        ::unlink(LockFile(m_owner).c_str());
    }
    ::close(m_lockFd);
}

std::string RecoveryStore::DefaultFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/murmo";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/state/murmo";
}

std::string RecoveryStore::LockFile(const std::string& owner) const {
    return m_folder + "/" + owner + std::string(kLockSuffix);
}

std::string RecoveryStore::OwnerFile(const std::string& owner, int slot) const {
    return m_folder + "/" + owner + "." + std::to_string(slot) + std::string(kRecoverySuffix);
}

std::string RecoveryStore::FileOf(int slot) const {
    return m_owner.empty() ? std::string() : OwnerFile(m_owner, slot);
}

bool RecoveryStore::Has(int slot) const {
    return m_written.count(slot) > 0;
}

bool RecoveryStore::EnsureOwner() {
    if (m_lockFd >= 0) return true;
    // The folder and its parents (~/.local/state may not exist yet); only this user's.
    if (!MakeFolders(m_folder, 0700)) return false;
    std::random_device random;
    for (int attempt = 0; attempt < 8 && m_lockFd < 0; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "%ld-%08x%08x", static_cast<long>(::getpid()),
                      static_cast<unsigned>(random()), static_cast<unsigned>(random()));
        const std::string path = LockFile(name);
        // A name of its own: O_EXCL, so an existing lock file is never taken as ours.
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        m_owner = name;
        m_lockFd = fd;
    }
    return m_lockFd >= 0;
}

int RecoveryStore::Write(int slot, const RecoveryRecord& record) {
    if (!EnsureOwner()) return errno ? errno : EACCES;
    const std::string data = FormatRecovery(record);
    const int error = WriteWholeFile(FileOf(slot).c_str(), data.data(), data.size());
    if (error == 0) m_written.insert(slot);
    return error;
}

void RecoveryStore::Remove(int slot) {
    if (m_keep || !m_written.count(slot)) return;
    ::unlink(FileOf(slot).c_str());
    m_written.erase(slot);
}

bool RecoveryStore::OwnerHasFiles(const std::string& owner) const {
    bool found = false;
    if (DIR* dir = ::opendir(m_folder.c_str())) {
        const std::string prefix = owner + ".";
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.substr(0, prefix.size()) == prefix && EndsWith(name, kRecoverySuffix)) {
                found = true;
                break;
            }
        }
        ::closedir(dir);
    }
    return found;
}

std::vector<RecoveryStore::Abandoned> RecoveryStore::TakeAbandoned() {
    std::vector<std::pair<std::string, std::string>> candidates;  // owner, file name
    if (DIR* dir = ::opendir(m_folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.empty() || name[0] == '.' || !EndsWith(name, kRecoverySuffix)) continue;
            const size_t dot = name.find('.');
            candidates.emplace_back(std::string(name.substr(0, dot)), std::string(name));
        }
        ::closedir(dir);
    }
    std::sort(candidates.begin(), candidates.end());
    std::vector<Abandoned> found;
    for (const auto& [owner, name] : candidates) {
        if (owner == m_owner) continue;
        if (!m_claims.count(owner)) {
            const int fd = TakeLock(LockFile(owner));
            if (fd < 0) continue;  // alive, or claimed by another copy
            m_claims[owner] = fd;
        }
        const std::string file = m_folder + "/" + name;
        auto data = ReadSmallFile(file);
        if (!data) continue;
        auto record = ParseRecovery(*data);
        if (!record) continue;
        found.push_back({file, owner, std::move(*record)});
    }
    std::stable_sort(found.begin(), found.end(), [](const Abandoned& a, const Abandoned& b) {
        return a.record.savedAt < b.record.savedAt;
    });
    return found;
}

void RecoveryStore::Discard(const Abandoned& found) {
    if (!m_claims.count(found.owner)) return;  // only what this copy holds
    ::unlink(found.file.c_str());
}

void RecoveryStore::Release() {
    for (const auto& [owner, fd] : m_claims) {
        if (!OwnerHasFiles(owner)) {
            RemoveHiddenFiles(owner);
            ::unlink(LockFile(owner).c_str());
        }
        ::close(fd);
    }
    m_claims.clear();
}

void RecoveryStore::RemoveHiddenFiles(const std::string& owner) const {
    // Temporaries of a write the owner was killed in: "." + its file's name + a suffix.
    const std::string prefix = "." + owner + ".";
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(m_folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix)
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    for (const std::string& name : names) ::unlink((m_folder + "/" + name).c_str());
}
