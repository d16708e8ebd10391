#include "export/SoundFileWriter.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <taglib/chapterframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/SystemReason.h"

namespace {

constexpr int kInputRate = 8000;
constexpr int kHighRate = 48000;  // the rate of a format that takes no 8000 Hz

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

int MajorFormat(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav:
            return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
        case AudioFormat::Flac:
            return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case AudioFormat::Vorbis:
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case AudioFormat::Opus:
            return SF_FORMAT_OGG | SF_FORMAT_OPUS;
        case AudioFormat::Mp3:
            return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

TagLib::String Utf8(const std::string& s) {
    return TagLib::String(s, TagLib::String::UTF8);
}

// hh:mm:ss.mmm of a frame of the input.
std::string ChapterTime(int64_t frame) {
    const int64_t ms = frame * 1000 / kInputRate;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld",
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

void TagXiph(TagLib::Ogg::XiphComment* comment, const AudioTags& tags) {
    if (comment == nullptr) return;
    if (!tags.title.empty()) comment->setTitle(Utf8(tags.title));
    if (!tags.artist.empty()) comment->setArtist(Utf8(tags.artist));
    for (size_t i = 0; i < tags.chapters.size(); ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "CHAPTER%03zu", i + 1);
        comment->addField(key, Utf8(ChapterTime(tags.chapters[i].frame)));
        comment->addField(std::string(key) + "NAME", Utf8(tags.chapters[i].title));
    }
}

void TagId3(TagLib::ID3v2::Tag* tag, const AudioTags& tags, int64_t frames) {
    if (!tags.title.empty()) tag->setTitle(Utf8(tags.title));
    if (!tags.artist.empty()) tag->setArtist(Utf8(tags.artist));
    if (tags.chapters.empty()) return;
    TagLib::ByteVectorList children;
    for (size_t i = 0; i < tags.chapters.size(); ++i) {
        const TagLib::ByteVector id(("ch" + std::to_string(i + 1)).c_str());
        const int64_t end = i + 1 < tags.chapters.size() ? tags.chapters[i + 1].frame : frames;
        auto* title = new TagLib::ID3v2::TextIdentificationFrame("TIT2", TagLib::String::UTF8);
        title->setText(Utf8(tags.chapters[i].title));
        TagLib::ID3v2::FrameList embedded;
        embedded.append(title);
        tag->addFrame(new TagLib::ID3v2::ChapterFrame(
            id, static_cast<unsigned>(tags.chapters[i].frame * 1000 / kInputRate),
            static_cast<unsigned>(end * 1000 / kInputRate), 0xFFFFFFFF, 0xFFFFFFFF, embedded));
        children.append(id);
    }
    auto* toc = new TagLib::ID3v2::TableOfContentsFrame("toc", children);
    toc->setIsTopLevel(true);
    toc->setIsOrdered(true);
    tag->addFrame(toc);
}

}  // namespace

std::optional<AudioFormat> AudioFormatOfPath(const std::string& path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    const std::string ext = Lower(path.substr(dot + 1));
    if (ext == "wav") return AudioFormat::Wav;
    if (ext == "flac") return AudioFormat::Flac;
    if (ext == "ogg" || ext == "oga") return AudioFormat::Vorbis;
    if (ext == "opus") return AudioFormat::Opus;
    if (ext == "mp3") return AudioFormat::Mp3;
    return {};
}

const char* AudioFormatExtension(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav:
            return ".wav";
        case AudioFormat::Flac:
            return ".flac";
        case AudioFormat::Vorbis:
            return ".ogg";
        case AudioFormat::Opus:
            return ".opus";
        case AudioFormat::Mp3:
            return ".mp3";
    }
    return "";
}

SoundFileWriter::~SoundFileWriter() {
    Discard();
}

bool SoundFileWriter::Fail(int osError, const char* libraryError) {
    if (osError != 0)
        m_cause = SystemReason(osError);
    else
        m_cause = libraryError != nullptr ? libraryError : "書き込めませんでした";
    Discard();
    return false;
}

bool SoundFileWriter::Open(const std::string& path, AudioFormat format) {
    Discard();
    m_cause.clear();
    m_path = path;
    m_format = format;
    m_last = 128;
    m_written = 0;
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(EISDIR);
    std::string temp = folder + "." + name + ".XXXXXX";
    m_fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (m_fd < 0) return Fail(errno);
    m_temp = temp;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_fd, 0666 & ~mask);

    SF_INFO info{};
    info.channels = 1;
    info.format = MajorFormat(format);
    info.samplerate = kInputRate;
    if (!sf_format_check(&info)) info.samplerate = kHighRate;
    if (!sf_format_check(&info)) return Fail(0, "この形式で書き出す符号化器がありません");
    m_rate = info.samplerate;
    m_sound = sf_open_fd(m_fd, SFM_WRITE, &info, SF_FALSE);
    if (m_sound == nullptr) return Fail(errno, sf_strerror(nullptr));
    return true;
}

bool SoundFileWriter::Write(const uint8_t* pcm, size_t count) {
    if (m_sound == nullptr) return false;
    const int factor = m_rate / kInputRate;
    m_buffer.resize(count * static_cast<size_t>(factor));
    size_t out = 0;
    for (size_t i = 0; i < count; ++i) {
        const int x = pcm[i];
        if (factor == 1) {
            m_buffer[out++] = static_cast<short>((x - 128) * 256);
            continue;
        }
        // Straight lines between the input frames (one input frame late).
        for (int j = 1; j <= factor; ++j)
            m_buffer[out++] =
                static_cast<short>(((m_last - 128) * (factor - j) + (x - 128) * j) * 256 / factor);
        m_last = static_cast<uint8_t>(x);
    }
    m_written += static_cast<int64_t>(count);
    auto* sound = static_cast<SNDFILE*>(m_sound);
    errno = 0;
    if (sf_write_short(sound, m_buffer.data(), static_cast<sf_count_t>(out)) !=
        static_cast<sf_count_t>(out))
        return Fail(errno != 0 ? errno : EIO, sf_strerror(sound));
    return true;
}

bool SoundFileWriter::Finish(const AudioTags& tags) {
    if (m_sound == nullptr) return false;
    auto* sound = static_cast<SNDFILE*>(m_sound);
    errno = 0;
    sf_write_sync(sound);
    const int closed = sf_close(sound);
    m_sound = nullptr;
    if (closed != 0) return Fail(errno != 0 ? errno : EIO, sf_error_number(closed));
    const int64_t inputFrames = m_written;

    bool saved = true;
    const char* temp = m_temp.c_str();
    switch (m_format) {
        case AudioFormat::Wav: {
            // The title in the INFO list that every reader knows; the chapters in an ID3v2
            // chunk (ffmpeg reads its CHAP frames), only when there are chapters.
            TagLib::RIFF::WAV::File file(temp, false);
            if (!tags.title.empty()) file.InfoTag()->setTitle(Utf8(tags.title));
            if (!tags.artist.empty()) file.InfoTag()->setArtist(Utf8(tags.artist));
            if (!tags.chapters.empty()) TagId3(file.ID3v2Tag(), tags, inputFrames);
            saved = file.isValid() &&
                    file.save(tags.chapters.empty() ? TagLib::RIFF::WAV::File::Info
                                                    : TagLib::RIFF::WAV::File::AllTags);
            break;
        }
        case AudioFormat::Flac: {
            TagLib::FLAC::File file(temp, false);
            TagXiph(file.xiphComment(true), tags);
            saved = file.isValid() && file.save();
            break;
        }
        case AudioFormat::Vorbis: {
            TagLib::Ogg::Vorbis::File file(temp, false);
            TagXiph(file.tag(), tags);
            saved = file.isValid() && file.save();
            break;
        }
        case AudioFormat::Opus: {
            TagLib::Ogg::Opus::File file(temp, false);
            TagXiph(file.tag(), tags);
            saved = file.isValid() && file.save();
            break;
        }
        case AudioFormat::Mp3: {
            TagLib::MPEG::File file(temp, false);
            TagId3(file.ID3v2Tag(true), tags, inputFrames);
            saved =
                file.isValid() && file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers);
            break;
        }
    }
    if (!saved) return Fail(errno != 0 ? errno : 0, "曲名と章を書き込めませんでした");
    if (::fsync(m_fd) != 0) return Fail(errno);
    if (::close(m_fd) != 0) {
        m_fd = -1;
        return Fail(errno);
    }
    m_fd = -1;
    return true;
}

bool SoundFileWriter::Publish() {
    if (m_temp.empty() || m_fd >= 0 || m_sound != nullptr) return false;
    if (::rename(m_temp.c_str(), m_path.c_str()) != 0) return Fail(errno);
    m_temp.clear();
    return true;
}

void SoundFileWriter::Discard() {
    if (m_sound != nullptr) sf_close(static_cast<SNDFILE*>(m_sound));
    m_sound = nullptr;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}
