// The audio export: the whole document's sound as a run speaks it, its chapters, its
// subtitles, and the files it leaves (all of them, or none).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/Cp932.h"
#include "core/SystemReason.h"
#include "dictionary/DictionaryFile.h"
#include "export/AudioExport.h"
#include "export/Chapters.h"
#include "export/DocumentRenderer.h"
#include "export/SubtitleTrack.h"
#include "speech/ReadingConverter.h"
#include "speech/WaveRenderer.h"
#include "support/FileSizeLimit.h"

namespace {

constexpr int32_t kInterval = 100;
constexpr int64_t kTick = kInterval * 8;  // frames of 8000 Hz per step

std::string Sjis(const std::string& utf8) {
    return cp932::FromUtf8ToCp932(utf8);
}

class ExportTest : public testing::Test {
protected:
    ExportTest() {
        auto image = std::make_unique<DictionaryImage>();
        RebuildWordTable(*image, *m_words);
        char pattern[] = "/tmp/murmo-export-XXXXXX";
        m_dir = mkdtemp(pattern);
    }
    ~ExportTest() override {
        std::error_code ignored;
        std::filesystem::permissions(m_dir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_dir, ignored);
    }

    struct Rendered {
        std::vector<uint8_t> pcm;
        std::vector<RenderedStep> steps;
        DocumentRenderer::Result result;
    };
    Rendered Render(const std::string& text) {
        Rendered out;
        DocumentRenderer renderer(*m_words, kInterval);
        ScoreMixer mixer([&](const uint8_t* pcm, size_t count) {
            out.pcm.insert(out.pcm.end(), pcm, pcm + count);
            return true;
        });
        out.result = renderer.Score(
            text, [&](const SoundEvent& event) { return mixer.Add(event); },
            [&](const RenderedStep& step) { out.steps.push_back(step); });
        if (out.result == DocumentRenderer::Result::Done) mixer.End(renderer.Frames());
        return out;
    }
    ExportOutcome Export(ExportRequest request, const ExportProgress& progress = {}) {
        return ExportAudio(request, *m_words, kInterval, {}, progress);
    }
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir))
            names.push_back(entry.path().string().substr(m_dir.size() + 1));
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The samples of a RIFF WAVE file's data chunk.
    static std::string WaveData(const std::string& wave) {
        for (size_t at = 12; at + 8 <= wave.size();) {
            const uint32_t size = static_cast<uint8_t>(wave[at + 4]) |
                                  static_cast<uint8_t>(wave[at + 5]) << 8 |
                                  static_cast<uint8_t>(wave[at + 6]) << 16 |
                                  static_cast<uint32_t>(static_cast<uint8_t>(wave[at + 7])) << 24;
            if (wave.compare(at, 4, "data") == 0) return wave.substr(at + 8, size);
            at += 8 + size + (size & 1);
        }
        return "no data chunk";
    }

    std::unique_ptr<WordTable> m_words = std::make_unique<WordTable>();
    std::string m_dir;
};

TEST_F(ExportTest, ShortTextSoundsAsTheWaveOfItsRunSampleForSample) {
    for (const std::string& text :
         {Sjis("こんにちは。さようなら。\r\nまた、あした。"), std::string(), Sjis("ん")}) {
        const std::vector<uint8_t> wave =
            RenderRunWave(*m_words, kInterval, text.data(), text.size());
        const std::string expected(wave.begin() + 44,
                                   wave.begin() + 44 + (wave[40] | wave[41] << 8 | wave[42] << 16));
        const Rendered rendered = Render(text);
        EXPECT_EQ(std::string(rendered.pcm.begin(), rendered.pcm.end()), expected);

        ExportRequest request{text, "a.txt", m_dir + "/a.wav"};
        ASSERT_EQ(Export(request).status, ExportOutcome::Done);
        EXPECT_EQ(WaveData(Read(m_dir + "/a.wav")), expected);
    }
}

// Kana that each read as one mora: every one of them sounds once, on its own beat, across
// the cuts between runs.
TEST_F(ExportTest, LongTextLosesNoMoraAndNoBeatBetweenRuns) {
    const std::string kana = Sjis("あいうえおかけこさしすせそたてとなにぬねの");
    std::string text;
    while (text.size() < 3 * MAX_SPOKEN_TEXT + 500) text += kana;
    const Rendered rendered = Render(text);
    ASSERT_EQ(rendered.result, DocumentRenderer::Result::Done);
    std::vector<RenderedStep> sounding;
    for (const RenderedStep& step : rendered.steps)
        if (step.sounds) sounding.push_back(step);
    ASSERT_EQ(sounding.size(), text.size() / 2);
    for (size_t i = 0; i < sounding.size(); ++i) {
        EXPECT_EQ(sounding[i].start, 2 * i) << i;
        EXPECT_EQ(sounding[i].frame, static_cast<int64_t>(i + 1) * kTick) << i;
    }
    EXPECT_GE(rendered.pcm.size(), (sounding.size() + 1) * kTick);

    // Exported, the score goes to the encoding thread in many pieces: the same sound.
    ExportRequest request{text, "a.txt", m_dir + "/a.wav"};
    ASSERT_EQ(Export(request).status, ExportOutcome::Done);
    EXPECT_TRUE(WaveData(Read(m_dir + "/a.wav")) ==
                std::string(rendered.pcm.begin(), rendered.pcm.end()));
}

// Chapters encoded at once give the files that one after the other gives, byte for byte.
TEST_F(ExportTest, SplitOnSeveralThreadsWritesWhatOneThreadWrites) {
    std::string text = Sjis("本\n著者\n");
    for (int chapter = 1; chapter <= 6; ++chapter) {
        text += Sjis("第" + std::to_string(chapter) + "章\n");
        for (int i = 0; i < chapter * 150; ++i) text += Sjis("あいうえお、かきくけこ。");
        text += "\n";
    }
    for (const AudioFormat format : {AudioFormat::Wav, AudioFormat::Flac}) {
        std::vector<std::string> written[2];
        for (const unsigned threads : {1u, 4u}) {
            ExportRequest request{text,   "b.txt", m_dir + "/t" + std::to_string(threads),
                                  format, true,    SubtitleFormat::Srt,
                                  threads};
            const ExportOutcome outcome = Export(request);
            ASSERT_EQ(outcome.status, ExportOutcome::Done) << outcome.cause;
            ASSERT_EQ(outcome.files.size(), 7u * 2 + 1);
            for (const ExportedFile& file : outcome.files)
                written[threads == 1 ? 0 : 1].push_back(Read(file.path));
        }
        EXPECT_TRUE(written[0] == written[1]) << AudioFormatExtension(format);
        std::filesystem::remove_all(m_dir + "/t1");
        std::filesystem::remove_all(m_dir + "/t4");
    }
}

TEST_F(ExportTest, ChaptersComeFromHeadingsThenTitleLines) {
    struct Case {
        const char* text;
        std::vector<std::pair<size_t, std::string>> chapters;  // line number, title
    };
    const Case cases[] = {
        {"題\n著者\n\n第一章［＃「第一章」は大見出し］\n本文。\n　二　旅［＃「二　旅」は中見出し］"
         "\n本文。\n",
         {{3, "第一章"}, {5, "二　旅"}}},
        {"［＃大見出し］始まり［＃大見出し終わり］\n本文。\n", {{0, "始まり"}}},
        {"前。\n［＃改ページ］\n\n次《つぎ》の話\n本文。\n", {{3, "次の話"}}},
        {"前。\n［＃改ページ］\n［＃３字下げ］終章［＃「終章」は中見出し］\n本文。\n",
         {{2, "終章"}}},
        {"序。\n第一章\n本文。\n　第2話　旅立ち\n本文。\n第三部\n",
         {{1, "第一章"}, {3, "第2話　旅立ち"}, {5, "第三部"}}},
        {"一\n本文。\n二\n本文。\n", {{0, "一"}, {2, "二"}}},
        {"一\n本文だけ。\n", {}},        // one bare number is no chapter
        {"第一章の話をしよう。\n", {}},  // a sentence, not a title
        {"ふつうの文。\n", {}},
    };
    for (const Case& c : cases) {
        const std::string text = Sjis(c.text);
        std::vector<size_t> lineStarts{0};
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') lineStarts.push_back(i + 1);
        std::vector<std::pair<size_t, std::string>> found;
        for (const Chapter& chapter : FindChapters(text)) {
            const size_t line = std::find(lineStarts.begin(), lineStarts.end(), chapter.offset) -
                                lineStarts.begin();
            found.push_back({line, chapter.title});
        }
        EXPECT_EQ(found, c.chapters) << c.text;
    }
}

TEST_F(ExportTest, TitleIsTheAozoraHeaderElseTheFileName) {
    const DocumentTitle aozora =
        TitleOfDocument(Sjis("坊っちゃん\r\n夏目漱石\r\n\r\n親譲《おやゆず》り。\r\n"), "/x/b.txt");
    EXPECT_EQ(aozora.title, "坊っちゃん");
    EXPECT_EQ(aozora.author, "夏目漱石");
    const DocumentTitle plain = TitleOfDocument(Sjis("ただの文。\n"), "/x/メモ.txt");
    EXPECT_EQ(plain.title, "メモ");
    EXPECT_EQ(plain.author, "");
}

TEST_F(ExportTest, SubtitleCuesStartAtTheFirstSoundOfTheirSentence) {
    const std::string text = Sjis("あい。｜う《え》お！\n\n［＃注］か");
    const Rendered rendered = Render(text);
    SubtitleTrack track(text);
    for (const RenderedStep& step : rendered.steps) track.OnStep(step);
    const std::vector<SubtitleCue> cues = track.Cues(static_cast<int64_t>(rendered.pcm.size()));
    ASSERT_EQ(cues.size(), 3u);
    std::vector<int64_t> onsets;  // the frames where a sound of each sentence begins
    for (const RenderedStep& step : rendered.steps)
        if (step.sounds) onsets.push_back(step.frame);
    EXPECT_EQ(cues[0].text, "あい。");
    EXPECT_EQ(cues[0].start, onsets.front());
    EXPECT_EQ(cues[1].text, "うお！");
    EXPECT_EQ(cues[1].start, cues[0].end);
    EXPECT_EQ(cues[2].text, "か");
    EXPECT_EQ(cues[2].start, onsets.back());
    EXPECT_EQ(cues[2].end, static_cast<int64_t>(rendered.pcm.size()));
    const std::string srt = track.Format(SubtitleFormat::Srt, 8000 * 3661 + 4);
    EXPECT_NE(srt.find("1\n00:00:00,100 --> "), std::string::npos) << srt;
    EXPECT_NE(srt.find(" --> 01:01:01,000\nか\n"), std::string::npos) << srt;
    EXPECT_EQ(track.Format(SubtitleFormat::Vtt, 0).rfind("WEBVTT\n\n00:00:00.100 --> ", 0), 0u);
    EXPECT_EQ(track.Format(SubtitleFormat::Lrc, 0).rfind("[00:00.10]あい。\n", 0), 0u);
}

TEST_F(ExportTest, SplitExportWritesNumberedChaptersAPlaylistAndSubtitles) {
    ExportRequest request{
        Sjis("本\n著者\n一［＃「一」は中見出し］\nあ。\n二/三［＃「二/三」は中見出し］\nい。\n"),
        "b.txt",
        m_dir + "/book",
        AudioFormat::Wav,
        true,
        SubtitleFormat::Lrc};
    std::filesystem::create_directory(request.output);
    const ExportOutcome outcome = Export(request);
    ASSERT_EQ(outcome.status, ExportOutcome::Done) << outcome.cause;
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"book", "book/01 本.lrc", "book/01 本.wav",
                                        "book/02 一.lrc", "book/02 一.wav", "book/03 二_三.lrc",
                                        "book/03 二_三.wav", "book/本.m3u8"}));
    const std::string playlist = Read(m_dir + "/book/本.m3u8");
    EXPECT_EQ(playlist.rfind("#EXTM3U\n", 0), 0u);
    EXPECT_NE(playlist.find(",著者 - 二/三\n03 二_三.wav\n"), std::string::npos) << playlist;
    const std::string lrc = Read(m_dir + "/book/02 一.lrc");
    EXPECT_EQ(lrc.find("]一\n[00:0"), 9u) << lrc;  // two cues, heading and sentence
    EXPECT_TRUE(lrc.ends_with("]あ。\n")) << lrc;
    int64_t total = 0;
    for (const ExportedFile& file : outcome.files) total += file.frames;
    EXPECT_EQ(total, outcome.frames);
    EXPECT_EQ(ExportPaths(request).size(), outcome.files.size());
}

TEST_F(ExportTest, FailureAndCancelLeaveNothingAndKeepTheOldFile) {
    const std::string old = m_dir + "/a.flac";
    std::ofstream(old) << "old";
    std::string text;
    while (text.size() < 3 * MAX_SPOKEN_TEXT) text += Sjis("あいうえお。");
    ExportRequest request{text, "a.txt", old, AudioFormat::Flac};
    int asked = 0;
    const ExportOutcome cancelled =
        Export(request, [&](const std::string&, double) { return ++asked < 3; });
    EXPECT_EQ(cancelled.status, ExportOutcome::Cancelled);
    EXPECT_EQ(Listing(), std::vector<std::string>{"a.flac"});
    EXPECT_EQ(Read(old), "old");

    request.output = m_dir + "/missing/a.flac";
    const ExportOutcome missing = Export(request);
    EXPECT_EQ(missing.status, ExportOutcome::Failed);
    EXPECT_EQ(missing.path, request.output);
    EXPECT_EQ(missing.cause, SystemReason(ENOENT));

    if (geteuid() != 0) {
        ::chmod(m_dir.c_str(), 0555);
        request.output = old;
        EXPECT_EQ(Export(request).status, ExportOutcome::Failed);
        ::chmod(m_dir.c_str(), 0755);
    }
    EXPECT_EQ(Listing(), std::vector<std::string>{"a.flac"});
    EXPECT_EQ(Read(old), "old");

    request.output = old;
    ASSERT_EQ(Export(request).status, ExportOutcome::Done);
    EXPECT_EQ(Read(old).rfind("fLaC", 0), 0u);
}

// The files of a split export take their places together: when the last one cannot, the
// ones already placed give way to the old files again.
TEST_F(ExportTest, OldFilesComeBackWhenTheNewOnesCannotAllBePlaced) {
    const std::string book = m_dir + "/book";
    std::filesystem::create_directory(book);
    std::ofstream(book + "/01 本.wav") << "old";
    // The playlist's name leads into a folder that is not there.
    std::filesystem::create_symlink(m_dir + "/gone/list.m3u8", book + "/本.m3u8");
    ExportRequest request{Sjis("本\n著者\n一［＃「一」は中見出し］\nあ。\n"), "b.txt", book,
                          AudioFormat::Wav, true};
    const ExportOutcome outcome = Export(request);
    EXPECT_EQ(outcome.status, ExportOutcome::Failed);
    EXPECT_EQ(outcome.path, book + "/本.m3u8");
    EXPECT_EQ(outcome.cause, SystemReason(ENOENT));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"book", "book/01 本.wav", "book/本.m3u8"}));
    EXPECT_EQ(Read(book + "/01 本.wav"), "old");
}

// A file that cannot grow (as on a full disk) stops the export in any of the threads, and
// nothing of it is left, not even the folder it made.
TEST_F(ExportTest, FullDiskAndCancelLeaveNoFileAndNoNewFolder) {
    std::string text = Sjis("本\n著者\n");
    for (int chapter = 1; chapter <= 4; ++chapter) {
        text += Sjis("第" + std::to_string(chapter) + "章\n");
        // Chapter 3 is too long for the limit.
        for (int i = 0; i < (chapter == 3 ? 2000 : 20); ++i) text += Sjis("あいうえお。");
        text += "\n";
    }
    ExportRequest request{
        text, "b.txt", m_dir + "/new/book", AudioFormat::Wav, true, SubtitleFormat::Vtt, 4};
    {
        FileSizeLimit limit(512 * 1024);
        const ExportOutcome outcome = Export(request);
        EXPECT_EQ(outcome.status, ExportOutcome::Failed);
        EXPECT_EQ(outcome.path, m_dir + "/new/book/04 第3章.wav") << outcome.cause;
        EXPECT_EQ(outcome.cause, SystemReason(EFBIG));
    }
    EXPECT_EQ(Listing(), std::vector<std::string>{});

    const ExportOutcome cancelled =
        Export(request, [](const std::string& chapter, double) { return chapter != "第3章"; });
    EXPECT_EQ(cancelled.status, ExportOutcome::Cancelled);
    EXPECT_EQ(Listing(), std::vector<std::string>{});

    std::filesystem::create_directory(m_dir + "/new");
    std::ofstream(m_dir + "/new/book") << "a file";
    const ExportOutcome notFolder = Export(request);
    EXPECT_EQ(notFolder.status, ExportOutcome::Failed);
    EXPECT_EQ(notFolder.cause, SystemReason(ENOTDIR));
    EXPECT_EQ(Listing(), (std::vector<std::string>{"new", "new/book"}));
}

TEST_F(ExportTest, FormatComesFromTheExtension) {
    const std::pair<const char*, std::optional<AudioFormat>> cases[] = {
        {"a.wav", AudioFormat::Wav},    {"a.FLAC", AudioFormat::Flac},
        {"a.ogg", AudioFormat::Vorbis}, {"a.oga", AudioFormat::Vorbis},
        {"a.opus", AudioFormat::Opus},  {"x/a.mp3", AudioFormat::Mp3},
        {"a.txt", std::nullopt},        {"a", std::nullopt},
        {"d.mp3/a", std::nullopt},
    };
    for (const auto& [path, format] : cases) EXPECT_EQ(AudioFormatOfPath(path), format) << path;
}

}  // namespace
