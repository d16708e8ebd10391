#pragma once
// Whole-file reads and writes for the Qt test programs, a pipe that never leaves a test
// hanging, and a profile path that is put back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/Profile.h"

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A named pipe for the life of the object. Code that blocks opening or reading it is let
// go after a few seconds (the pipe is opened for writing and closed again, so it sees an
// empty file) and Unblocked() tells that it had waited.
class TestFifo {
public:
    explicit TestFifo(const QString& path) : m_path(QFile::encodeName(path)) {
        m_made = mkfifo(m_path.constData(), 0600) == 0;
        m_watch = std::thread([this] {
            std::unique_lock lock(m_mutex);
            while (!m_done) {
                if (m_wake.wait_for(lock, std::chrono::seconds(3)) == std::cv_status::timeout) {
                    // Succeeds only while somebody waits to read.
                    int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        m_unblocked = true;
                        ::close(fd);
                    }
                }
            }
        });
    }
    ~TestFifo() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_watch.join();
    }
    bool Made() const { return m_made; }
    bool Unblocked() const { return m_unblocked; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_unblocked{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_watch;
};

// Points TheProfile() at another file for the life of the object, then back.
class ScopedProfilePath {
public:
    explicit ScopedProfilePath(const QString& path) : m_previous(SetProfilePath(path)) {}
    ~ScopedProfilePath() { SetProfilePath(m_previous); }
    ScopedProfilePath(const ScopedProfilePath&) = delete;
    ScopedProfilePath& operator=(const ScopedProfilePath&) = delete;

private:
    QString m_previous;
};
