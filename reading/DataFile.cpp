#include "reading/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::optional<std::string> ReadDataFile(const std::string& path, size_t maxBytes) {
    // O_NONBLOCK: opening a FIFO named by mistake must not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> bytes;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        static_cast<size_t>(status.st_size) <= maxBytes) {
        std::string data(static_cast<size_t>(status.st_size), '\0');
        size_t done = 0;
        while (done < data.size()) {
            const ssize_t got = read(fd, data.data() + done, data.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        data.resize(done);  // a file that shrank while read keeps what was read
        bytes = std::move(data);
    }
    close(fd);
    return bytes;
}
