#pragma once
// The audio output on the desktop's sound server, through its own client library:
// PulseAudio, or PipeWire's PulseAudio service.
//
// SDL's stream on such a server holds one of its own writes (about 10 ms), so a desktop
// that keeps SDL's thread (or the server's own protocol thread) from running for a few
// milliseconds makes it run dry. Here the stream asks the server to hold kTargetLength
// of sound in the stream's own buffer and to ask for more whenever a request's length
// (below) of it has played; the library's own thread renders each request from a
// VoiceStream, silence between samples, so the server has sound in hand while the
// desktop is busy. The server's thread that takes our writes is not a real-time one
// (PulseAudio's main thread, PipeWire's PulseAudio service), and a machine with every
// core busy holds it up at times: the stream's buffer is what covers that. PulseAudio's
// main thread was seen to stop for up to 102 ms, so there the target is kTargetLength,
// 150 ms; PipeWire's service, which never ran a 90 ms stream dry in loaded runs, keeps
// kPipeWireTargetLength (each millisecond of target is one more before the first sound
// and after a stop). The stream asks for early requests, with which the server's device
// plays blocks of the request length and the stream keeps its whole target; with an
// adjusted latency PulseAudio would give half of it to the device, whose real-time
// thread needs none of it. PipeWire runs its whole graph in cycles as short as a
// stream's requests, and a busy machine misses short ones: its service plays nothing of
// the stream for a cycle that its real-time thread wakes too late for, a hole in the
// sample that was playing. A virtual machine's shared cores miss its usual cycles (1024
// frames at 48 kHz) now and then, cycles of twice that length far less often, so there
// a request is kPipeWireRequestLength, 2048 frames, and a sample is handed over
// kPipeWireLead before it is due; PulseAudio's requests of 1024 frames come late and
// uneven for the first half second, so there a request is kRequestLength. Should the
// stream run dry all the same, the server holds playback until it is refilled and goes
// on where it stopped: nothing of the playing sample or of those waiting for their
// frames is lost.
//
// A sample started on its beat is put at the frame that is heard kSoundDelay after its
// due time, by the server's measured latency. The library says the latency by
// interpolating between the server's timing reports; PipeWire's report where playback is
// only to its last cycle (up to 43 ms), and between reports a second or more apart the
// interpolation drifts by many milliseconds. So a new report is asked for with every
// request, and the latency is read only from reports asked for while the stream plays
// (one asked for while the server filled its buffer says nothing of it). What is kept
// is how long after the stream's clock puts a block's first frame it is heard: a
// request that comes late finds the server's buffer emptier by as much, and the line
// does not move with it. A device that reports no delay of its own (PipeWire's null
// sink) still plays the cycle it took last, so a request's length is added. The frames
// written reach the latency and one request ahead, so that frame is still to be written
// when the sample is handed over kLead (kPipeWireLead) before it is due, and up to 30 ms
// later than that. A sample handed over later starts with the next frame written.
// SoundDelay says when a sample is heard, and the stream's or the connection's failure
// that the server (or its device) went away.
//
// Play, PlayAt and Stop only hand the sample over under the stream's short lock; the
// server is reached only while opening and closing.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/VoiceStream.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;
struct pa_mainloop_api;
struct pa_time_event;
struct pa_server_info;
struct timeval;

class PulseAudioOutput : public AudioOutput {
public:
    using Clock = AudioClock;
    using Timing = VoiceStream::Timing;

    static constexpr int kRate = 48000;
    static constexpr auto kTargetLength = std::chrono::milliseconds(150);
    static constexpr auto kPipeWireTargetLength = std::chrono::milliseconds(90);
    static constexpr auto kRequestLength = std::chrono::milliseconds(10);
    // 2048 frames: PipeWire runs its graph in cycles that long unless another stream asks
    // for shorter ones, and then asks for one cycle's frames at a time.
    static constexpr auto kPipeWireRequestLength = std::chrono::microseconds(42667);
    static constexpr auto kSoundDelay = std::chrono::milliseconds(50);
    // PulseAudio's stream is heard about its target length after the stream's clock takes
    // a frame, and the frames written reach a request (10 ms) further.
    static constexpr auto kLead = std::chrono::milliseconds(150);
    // PipeWire's stream is heard about 130 ms after the stream's clock takes a frame, and
    // the frames written reach a request (43 ms) further.
    static constexpr auto kPipeWireLead = std::chrono::milliseconds(160);
    // The longest Open waits for the server to answer.
    static constexpr auto kOpenTimeout = std::chrono::microseconds(2500000);

    PulseAudioOutput() = default;
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    // Connects to the server (PULSE_SERVER, or the session's) and starts the stream;
    // false when no server answers within kOpenTimeout. Does nothing while open.
    bool Open();
    void Close();
    // As Open, but a failed open is tried again at most once a second (a server that did
    // not answer, every 30 s), and a stream whose server went away is closed and gives
    // false (the next call opens afresh).
    bool EnsureOpen();
    bool IsOpen() const { return m_stream != nullptr; }

    bool Play(const uint8_t* pcm, size_t count, int rate) override;
    bool PlayAt(const uint8_t* pcm, size_t count, int rate, Clock::time_point due) override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsReady() const override { return IsOpen(); }
    bool HasLostDevice() const override { return m_lost.load(); }
    Clock::duration SoundDelay() const override;
    Clock::duration HandOverLead() const override { return m_sizing.lead; }
    int Underruns() const override { return m_underruns.load(); }

    Timing LastTiming() const;
    // How long after the stream's clock takes a frame it is heard, as the server last said
    // (smoothed): about how long from now a frame written now is heard.
    Clock::duration ServerLatency() const;

private:
    bool Start(const uint8_t* pcm, size_t count, int rate, Clock::time_point due, bool onBeat);
    static void OnContextState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnWrite(pa_stream* stream, size_t bytes, void* self);
    static void OnUnderflow(pa_stream* stream, void* self);
    static void OnStarted(pa_stream* stream, void* self);
    static void OnOpenTimeout(pa_mainloop_api* api, pa_time_event* event, const timeval* time,
                              void* self);
    static void OnTimingUpdate(pa_stream* stream, int success, void* self);
    static void OnServerInfo(pa_context* context, const pa_server_info* info, void* self);
    void RequestTiming();
    void Lose();

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    std::unique_ptr<VoiceStream> m_voice;
    std::vector<int16_t> m_block;  // the library's thread only
    bool m_ready = false;          // the stream played; guarded by the library's lock
    std::atomic<bool> m_lost{false};
    std::atomic<int64_t> m_latencyUs{0};  // smoothed
    bool m_latencyKnown = false;          // the library's thread only
    bool m_playing = false;               // the server plays (not filling its buffer)
    // The library's thread only: the timing report asked for and not yet answered, whether
    // it was asked for while the server played, and whether one so asked for has come.
    pa_operation* m_timingRequest = nullptr;
    bool m_requestedPlaying = false;
    bool m_timingKnown = false;
    std::atomic<int> m_underruns{0};
    bool m_openTimedOut = false;  // guarded by the library's lock
    // How the stream is sized for its server: the target length, the request length and
    // the hand-over lead.
    struct Sizing {
        std::chrono::microseconds target;
        std::chrono::microseconds request;
        Clock::duration lead;
    };
    static constexpr Sizing kPulseAudioSizing{kTargetLength, kRequestLength, kLead};
    static constexpr Sizing kPipeWireSizing{kPipeWireTargetLength, kPipeWireRequestLength,
                                            kPipeWireLead};
    Sizing m_sizing = kPulseAudioSizing;  // as the server is; set while opening
    Clock::time_point m_nextOpen{};       // after a failed open, the next try
    bool m_hasFailed = false;
};
