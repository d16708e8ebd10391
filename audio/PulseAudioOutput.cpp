#include "audio/PulseAudioOutput.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr auto kRetryPause = std::chrono::seconds(1);
constexpr auto kHungRetryPause = std::chrono::seconds(30);

uint32_t Bytes(std::chrono::microseconds length, const pa_sample_spec& format) {
    return uint32_t(pa_usec_to_bytes(pa_usec_t(length.count()), &format));
}

// Run on the library's thread, which renders the stream: it must keep its appointments
// while the desktop is busy, so it asks for a low real-time priority (as SDL does for
// its audio thread), or else for a higher share, where the system allows either. Its
// work is small: a few hundred frames per request.
void RaiseThreadPriority(pa_mainloop_api*, void*) {
    sched_param param{};
    param.sched_priority = std::min(5, sched_get_priority_max(SCHED_FIFO));
    if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) != 0)
        setpriority(PRIO_PROCESS, 0, -11);  // this thread; fails quietly without the right
}

}  // namespace

PulseAudioOutput::~PulseAudioOutput() {
    Close();
}

bool PulseAudioOutput::Open() {
    if (m_stream != nullptr) return true;
    m_openTimedOut = false;
    m_loop = pa_threaded_mainloop_new();
    if (m_loop == nullptr) return false;
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "MURMO");
    if (m_context == nullptr) {
        Close();
        return false;
    }
    pa_context_set_state_callback(m_context, &PulseAudioOutput::OnContextState, this);
    // No server started for us: without one the SDL output plays on the sound card.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Close();
        return false;
    }
    pa_threaded_mainloop_lock(m_loop);
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_unlock(m_loop);
        Close();
        return false;
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop);
    pa_mainloop_api_once(api, &RaiseThreadPriority, nullptr);
    // A server that takes the connection and never answers (hung, or stopped in a
    // debugger) counts as no server: the first Play does not wait for it for ever.
    pa_time_event* timer =
        pa_context_rttime_new(m_context, pa_rtclock_now() + pa_usec_t(kOpenTimeout.count()),
                              &PulseAudioOutput::OnOpenTimeout, this);
    bool ok = true;
    for (pa_context_state_t s; ok && (s = pa_context_get_state(m_context)) != PA_CONTEXT_READY;) {
        if (!PA_CONTEXT_IS_GOOD(s) || m_openTimedOut)
            ok = false;
        else
            pa_threaded_mainloop_wait(m_loop);
    }
    m_sizing = kPulseAudioSizing;
    if (ok) {
        pa_operation* info =
            pa_context_get_server_info(m_context, &PulseAudioOutput::OnServerInfo, this);
        while (info != nullptr && pa_operation_get_state(info) == PA_OPERATION_RUNNING &&
               !m_openTimedOut)
            pa_threaded_mainloop_wait(m_loop);
        if (info != nullptr) pa_operation_unref(info);
        ok = !m_openTimedOut;
    }
    const pa_sample_spec format{PA_SAMPLE_S16NE, kRate, 1};
    if (ok) {
        // Until the server says its latency, as if it held its target.
        m_voice = std::make_unique<VoiceStream>(kRate, 1, kSoundDelay - m_sizing.target);
        // The server takes the stream at its rate; its requests come in bursts (PipeWire's
        // a cycle's worth at a time), which in the first second look several per cent off.
        m_voice->KeepNominalRate();
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "accessibility");
        m_stream = pa_stream_new_with_proplist(m_context, "MURMO", &format, nullptr, properties);
        pa_proplist_free(properties);
        ok = m_stream != nullptr;
    }
    if (ok) {
        pa_stream_set_state_callback(m_stream, &PulseAudioOutput::OnStreamState, this);
        pa_stream_set_write_callback(m_stream, &PulseAudioOutput::OnWrite, this);
        pa_stream_set_underflow_callback(m_stream, &PulseAudioOutput::OnUnderflow, this);
        pa_stream_set_started_callback(m_stream, &PulseAudioOutput::OnStarted, this);
        // The stream holds kTargetLength and the device a request's length; a request
        // comes whenever that has played. Playback starts (and, after running dry, starts
        // again) once the stream holds its target.
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = Bytes(m_sizing.target, format);
        attr.prebuf = uint32_t(-1);
        attr.minreq = Bytes(m_sizing.request, format);
        attr.fragsize = uint32_t(-1);
        const auto flags = pa_stream_flags_t(
            PA_STREAM_EARLY_REQUESTS | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        ok = pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) == 0;
    }
    for (pa_stream_state_t s; ok && (s = pa_stream_get_state(m_stream)) != PA_STREAM_READY;) {
        if (!PA_STREAM_IS_GOOD(s) || m_openTimedOut)
            ok = false;
        else
            pa_threaded_mainloop_wait(m_loop);
    }
    if (timer != nullptr) api->time_free(timer);
    m_ready = ok;
    pa_threaded_mainloop_unlock(m_loop);
    if (!ok) Close();
    return ok;
}

void PulseAudioOutput::Close() {
    if (m_loop != nullptr) {
        pa_threaded_mainloop_lock(m_loop);
        m_ready = false;
        if (m_timingRequest != nullptr) {
            pa_operation_cancel(m_timingRequest);
            pa_operation_unref(m_timingRequest);
            m_timingRequest = nullptr;
        }
        if (m_stream != nullptr) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
            pa_stream_set_started_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
            m_stream = nullptr;
        }
        if (m_context != nullptr) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
            m_context = nullptr;
        }
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
    }
    m_voice.reset();
    m_latencyUs = 0;
    m_latencyKnown = false;
    m_playing = false;
    m_requestedPlaying = false;
    m_timingKnown = false;
}

void PulseAudioOutput::Lose() {
    // Only a stream that played can be lost; a failing open is just a failed open.
    if (m_ready) m_lost = true;
}

void PulseAudioOutput::OnOpenTimeout(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    output->m_openTimedOut = true;
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

void PulseAudioOutput::OnContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) output->Lose();
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

void PulseAudioOutput::OnServerInfo(pa_context*, const pa_server_info* info, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    // PipeWire's service names itself "PulseAudio (on PipeWire 0.3.65)".
    if (info != nullptr && info->server_name != nullptr &&
        std::strstr(info->server_name, "PipeWire") != nullptr) {
        output->m_sizing = kPipeWireSizing;
    }
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

void PulseAudioOutput::OnStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) output->Lose();
    pa_threaded_mainloop_signal(output->m_loop, 0);
}

void PulseAudioOutput::OnWrite(pa_stream* stream, size_t bytes, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    const size_t frames = bytes / sizeof(int16_t);
    if (frames == 0) return;
    output->RequestTiming();
    const Clock::time_point now = Clock::now();
    const int64_t first = output->m_voice->RenderedFrames();
    pa_usec_t latency = 0;
    int negative = 0;
    // Only while the server plays: while it fills its buffer, the buffer says nothing yet.
    const bool measured = output->m_playing && output->m_timingKnown &&
                          pa_stream_get_latency(stream, &latency, &negative) == 0;
    output->m_block.resize(frames);
    // While the server fills its buffer it asks for frames ahead of its pace.
    output->m_voice->Render(output->m_block.data(), int(frames), now, output->m_playing);
    pa_stream_write(stream, output->m_block.data(), frames * sizeof(int16_t), nullptr, 0,
                    PA_SEEK_RELATIVE);
    const Clock::time_point line = output->m_voice->TimeOfFrame(first);
    if (!measured || line == Clock::time_point{}) return;
    // How long after the stream's line takes this block's first frame it is heard,
    // smoothed over the requests. Against the line rather than now: a request that comes
    // late finds the server's buffer emptier by its lateness, and a request answered in
    // two parts reads more for its second part, but when a frame is heard does not change.
    auto heard = now + std::chrono::microseconds(negative != 0 ? 0 : int64_t(latency));
    // A device that says it holds nothing (PipeWire's null sink) still plays the cycle it
    // took last, a request long, before the stream's next frame: its monitor hears every
    // frame that much later than the latency says.
    const pa_timing_info* timing = pa_stream_get_timing_info(stream);
    if (timing != nullptr && timing->sink_usec == 0) heard += output->m_sizing.request;
    const int64_t offset =
        std::chrono::duration_cast<std::chrono::microseconds>(heard - line).count();
    const int64_t smoothed =
        output->m_latencyKnown ? output->m_latencyUs + (offset - output->m_latencyUs) / 16 : offset;
    output->m_latencyKnown = true;
    output->m_latencyUs = smoothed;
    output->m_voice->SetLatency(kSoundDelay - std::chrono::microseconds(smoothed));
}

void PulseAudioOutput::RequestTiming() {
    if (m_timingRequest != nullptr) {
        if (pa_operation_get_state(m_timingRequest) == PA_OPERATION_RUNNING) return;
        pa_operation_unref(m_timingRequest);
    }
    m_requestedPlaying = m_playing;
    m_timingRequest =
        pa_stream_update_timing_info(m_stream, &PulseAudioOutput::OnTimingUpdate, this);
}

void PulseAudioOutput::OnTimingUpdate(pa_stream*, int success, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (success != 0 && output->m_requestedPlaying && output->m_playing)
        output->m_timingKnown = true;
}

void PulseAudioOutput::OnUnderflow(pa_stream*, void* self) {
    // Playback waits until the stream is full again and goes on where it stopped: the
    // gap in which it ran dry is heard as a pause, and nothing handed over is dropped.
    auto* output = static_cast<PulseAudioOutput*>(self);
    ++output->m_underruns;
    output->m_playing = false;
    output->m_timingKnown = false;
}

void PulseAudioOutput::OnStarted(pa_stream*, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    output->m_playing = true;
    output->m_requestedPlaying = false;  // a report asked for so far was asked for before
}

bool PulseAudioOutput::EnsureOpen() {
    if (m_stream != nullptr) {
        if (!m_lost) return true;
        // The server or its device went away: this Play fails (HasLostDevice says why);
        // a later one opens afresh.
        Close();
        return false;
    }
    if (m_hasFailed && Clock::now() < m_nextOpen) return false;
    if (!Open()) {
        // A server that did not answer is not waited for again soon: each try holds up
        // a Play for the whole timeout.
        m_hasFailed = true;
        m_nextOpen = Clock::now() + (m_openTimedOut ? kHungRetryPause : kRetryPause);
        return false;
    }
    m_hasFailed = false;
    m_lost = false;
    m_underruns = 0;
    return true;
}

bool PulseAudioOutput::Play(const uint8_t* pcm, size_t count, int rate) {
    return Start(pcm, count, rate, Clock::now(), false);
}

bool PulseAudioOutput::PlayAt(const uint8_t* pcm, size_t count, int rate, Clock::time_point due) {
    return Start(pcm, count, rate, due, true);
}

bool PulseAudioOutput::Start(const uint8_t* pcm, size_t count, int rate, Clock::time_point due,
                             bool onBeat) {
    if (pcm == nullptr || count == 0 || rate <= 0) return false;
    if (!EnsureOpen()) return false;
    m_voice->Start(pcm, count, rate, due, onBeat, Clock::now());
    return true;
}

void PulseAudioOutput::Stop() {
    if (m_voice) m_voice->Stop();
}

PulseAudioOutput::Clock::duration PulseAudioOutput::ServerLatency() const {
    return std::chrono::microseconds(m_latencyUs.load());
}

bool PulseAudioOutput::IsPlaying() const {
    // The last frames are heard the server's latency after they were written.
    return m_voice && !m_lost &&
           m_voice->IsPlaying(Clock::now(), ServerLatency() + m_sizing.target);
}

PulseAudioOutput::Clock::duration PulseAudioOutput::SoundDelay() const {
    // On its beat a sample is heard kSoundDelay after it was due. Handed over kLead before
    // that, it is late only while the frames written reach further ahead than its frame:
    // then it starts with the next one, heard the server's latency and up to a request
    // after it was handed over.
    return std::max<Clock::duration>(kSoundDelay,
                                     ServerLatency() + m_sizing.request - m_sizing.lead);
}

PulseAudioOutput::Timing PulseAudioOutput::LastTiming() const {
    return m_voice ? m_voice->LastTiming() : Timing{};
}
