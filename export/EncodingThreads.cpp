#include "export/EncodingThreads.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr size_t kChunk = 4096;         // samples handed to a thread at a time
constexpr size_t kMaxQueued = 1 << 18;  // samples waiting, over all files (about 6 MB)
constexpr auto kAskEvery = std::chrono::milliseconds(100);
constexpr int kNicer = 10;  // how much less the encoders ask of the processor than the window

// The cores this process may run on.
unsigned Cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

struct EncodingThreads::File {
    int number = 0;
    SoundFileWriter* writer = nullptr;
    std::vector<SoundEvent> filling;  // the caller's, not yet handed on
    std::deque<std::vector<SoundEvent>> chunks;
    bool ended = false;
    int64_t end = 0;
    AudioTags tags;
    std::atomic<int64_t> encoded{0};
    std::atomic<bool> finished{false};
    std::thread thread;
};

EncodingThreads::EncodingThreads(unsigned threads, KeepGoing keepGoing)
    : m_threads(threads != 0 ? threads : Cores()), m_keepGoing(std::move(keepGoing)) {}

EncodingThreads::~EncodingThreads() {
    Cancel();
    for (auto& file : m_files)
        if (file->thread.joinable()) file->thread.join();
}

void EncodingThreads::Cancel() {
    m_cancelled = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}

bool EncodingThreads::WaitFor(std::unique_lock<std::mutex>& lock,
                              const std::function<bool()>& ready) {
    auto asked = std::chrono::steady_clock::now();
    while (!Stopped() && !ready()) {
        m_changed.wait_for(lock, kAskEvery);
        if (Stopped() || ready()) break;
        const auto now = std::chrono::steady_clock::now();
        if (now - asked < kAskEvery) continue;
        asked = now;
        lock.unlock();
        const bool keepGoing = !m_keepGoing || m_keepGoing();
        lock.lock();
        if (!keepGoing) {
            m_cancelled = true;
            m_changed.notify_all();
        }
    }
    return !Stopped();
}

int EncodingThreads::Start(SoundFileWriter& writer) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!WaitFor(lock, [&] { return m_running < m_threads; })) return -1;
    auto file = std::make_unique<File>();
    file->number = static_cast<int>(m_files.size());
    file->writer = &writer;
    file->filling.reserve(kChunk);
    File& started = *file;
    m_files.push_back(std::move(file));
    ++m_running;
    started.thread = std::thread([this, &started] { Encode(started); });
    return started.number;
}

bool EncodingThreads::Push(File& file, bool last) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The last piece always goes, so that a file's end never waits on the others.
    if (!last && !WaitFor(lock, [&] { return m_queued < kMaxQueued; })) return false;
    if (Stopped()) return false;
    m_queued += file.filling.size();
    file.chunks.push_back(std::move(file.filling));
    file.filling = {};
    file.filling.reserve(kChunk);
    file.ended = last;
    m_changed.notify_all();
    return true;
}

bool EncodingThreads::Add(int file, const SoundEvent& event) {
    File& f = *m_files[static_cast<size_t>(file)];
    f.filling.push_back(event);
    return f.filling.size() < kChunk ? !Stopped() : Push(f, false);
}

bool EncodingThreads::End(int file, int64_t end, const AudioTags& tags) {
    File& f = *m_files[static_cast<size_t>(file)];
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        f.end = end;
        f.tags = tags;
    }
    return Push(f, true);
}

bool EncodingThreads::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    return WaitFor(lock, [&] { return m_running == 0; });
}

int64_t EncodingThreads::Encoded(int file) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files[static_cast<size_t>(file)]->encoded.load();
}

bool EncodingThreads::Finished(int file) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_files[static_cast<size_t>(file)]->finished.load();
}

void EncodingThreads::Encode(File& file) {
    // Encoding on every core must not slow the window or the rest of the desktop: this
    // thread (Linux gives each its own nice value) yields to them.
    ::setpriority(
        PRIO_PROCESS, static_cast<id_t>(::gettid()),
        std::min(19, ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())) + kNicer));
    ScoreMixer mixer([&](const uint8_t* pcm, size_t count) {
        if (!file.writer->Write(pcm, count)) return false;
        file.encoded += static_cast<int64_t>(count);
        return true;
    });
    bool ok = true;
    for (;;) {
        std::vector<SoundEvent> chunk;
        bool last = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return Stopped() || !file.chunks.empty(); });
            if (Stopped()) break;
            chunk = std::move(file.chunks.front());
            file.chunks.pop_front();
            m_queued -= chunk.size();
            last = file.ended && file.chunks.empty();
            m_changed.notify_all();
        }
        for (const SoundEvent& event : chunk)
            if (!(ok = mixer.Add(event)) || m_cancelled) break;
        if (ok && !m_cancelled && last) ok = mixer.End(file.end) && file.writer->Finish(file.tags);
        if (!ok || m_cancelled || last) break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ok) {
        int none = -1;
        m_failed.compare_exchange_strong(none, file.number);
    }
    file.finished = ok && !Stopped();
    --m_running;
    m_changed.notify_all();
}
