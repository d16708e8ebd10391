#pragma once
// Sound files encoded on threads of their own. The caller reads the document and hands on
// the score of each file's sound; the threads mix it and feed their encoders, which take
// nearly all of the time. Several files (the chapters of a split export) are encoded at
// once, as many as there are threads. What waits is the score, about a hundredth of the
// PCM, and it is bounded, so that memory stays flat in the document's length.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "export/ScoreMixer.h"
#include "export/SoundFileWriter.h"

class EncodingThreads {
public:
    // Asked now and then while the caller waits; false cancels.
    using KeepGoing = std::function<bool()>;

    // threads: how many files are encoded at once (0: one per core).
    EncodingThreads(unsigned threads, KeepGoing keepGoing);
    ~EncodingThreads();  // stops what is running and waits for it
    EncodingThreads(const EncodingThreads&) = delete;
    EncodingThreads& operator=(const EncodingThreads&) = delete;

    // Begins a file on writer (open, and living until this is gone) once a thread is free.
    // Returns its number, or -1 when cancelled or a file failed.
    int Start(SoundFileWriter& writer);
    // The next sample of file's score. False when cancelled or a file failed.
    bool Add(int file, const SoundEvent& event);
    // The score of file is whole: it ends at frame end, and is finished with tags.
    bool End(int file, int64_t end, const AudioTags& tags);
    // Waits until every file is finished. False when cancelled or a file failed.
    bool Wait();

    // The frames of file encoded so far, and whether it is finished.
    int64_t Encoded(int file) const;
    bool Finished(int file) const;
    // The file that failed first (its writer tells why), or -1.
    int FailedFile() const { return m_failed.load(); }

private:
    struct File;
    // Asks each thread to stop.
    void Cancel();
    void Encode(File& file);
    bool Push(File& file, bool last);
    // Waits on m_changed until ready holds, asking m_keepGoing between; false on a stop.
    bool WaitFor(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);
    bool Stopped() const { return m_cancelled.load() || m_failed.load() >= 0; }

    const unsigned m_threads;
    KeepGoing m_keepGoing;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<File>> m_files;
    unsigned m_running = 0;  // files started and not finished
    size_t m_queued = 0;     // samples handed on and not yet mixed, over all files
    std::atomic<bool> m_cancelled{false};
    std::atomic<int> m_failed{-1};
};
