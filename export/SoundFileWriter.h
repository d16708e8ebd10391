#pragma once
// A sound file written whole or not at all: the encoder (libsndfile) writes a hidden new
// file beside the one named, the tags (TagLib) go into it, and only the complete file is
// renamed over the name. Until then an existing file keeps its content; a failure or a
// cancel removes the new file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class AudioFormat { Wav, Flac, Vorbis, Opus, Mp3 };

// The format of a file name's extension (.wav .flac .ogg .oga .opus .mp3), none for others.
std::optional<AudioFormat> AudioFormatOfPath(const std::string& path);
// The usual extension of a format, with its dot.
const char* AudioFormatExtension(AudioFormat format);

struct ChapterMark {
    int64_t frame;      // where it starts, in frames of the 8000 Hz input
    std::string title;  // UTF-8
};

struct AudioTags {
    std::string title;   // UTF-8; empty: none
    std::string artist;  // UTF-8; empty: none
    std::vector<ChapterMark> chapters;
};

class SoundFileWriter {
public:
    SoundFileWriter() = default;
    ~SoundFileWriter();  // a file not committed is removed
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    // Starts the new file for path. False (with Cause) when it cannot be made.
    bool Open(const std::string& path, AudioFormat format);
    // Encodes count frames of 8000 Hz unsigned 8-bit mono PCM.
    bool Write(const uint8_t* pcm, size_t count);
    // Ends the stream, writes the tags and makes the complete file durable beside path.
    bool Finish(const AudioTags& tags);
    // Renames the finished file over path (so that several files can be finished before
    // any replaces what was there).
    bool Publish();
    // Removes the new file; path stays as it was.
    void Discard();

    // Why the last call failed, in Japanese (without the closing 。).
    const std::string& Cause() const { return m_cause; }

private:
    bool Fail(int osError, const char* libraryError = nullptr);

    std::string m_path;
    std::string m_temp;
    AudioFormat m_format = AudioFormat::Wav;
    void* m_sound = nullptr;  // SNDFILE*
    int m_fd = -1;
    int m_rate = 8000;
    int64_t m_written = 0;  // input frames
    uint8_t m_last = 128;   // the last input frame, for the interpolation to a higher rate
    std::vector<short> m_buffer;
    std::string m_cause;
};
