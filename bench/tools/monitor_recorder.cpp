// Records a sound server's source (a sink's monitor) as raw s16le mono at 48000 Hz and
// notes, for the recording, when its frames were heard: after each read, the wall-clock
// time at which the frame at the recording's current size is heard, from the latency
// the server reports for the stream (for a monitor that is negative: the server hands
// the sink's mix over before it plays it). Unlike the file's size taken from outside,
// the times do not depend on when the recorder gets its blocks or runs.
//
// Usage: monitor_recorder SOURCE FRAGMENT_MS RECORDING CLOCK
// CLOCK gets a first line "# heard", then lines "NANOSECONDS BYTES". Runs until killed;
// both files are flushed after every read.
#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Recorder {
    const char* source = nullptr;
    int fragmentMs = 0;
    pa_stream* stream = nullptr;
    std::FILE* recording = nullptr;
    std::FILE* clock = nullptr;
    long long bytes = 0;
};

long long WallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void Fail(const char* what, pa_context* context) {
    std::fprintf(stderr, "monitor_recorder: %s: %s\n", what,
                 pa_strerror(context != nullptr ? pa_context_errno(context) : 0));
    std::exit(1);
}

// The frame at the recording's current size against the report just received.
void OnTiming(pa_stream* stream, int success, void* userdata) {
    auto* r = static_cast<Recorder*>(userdata);
    pa_usec_t latency = 0;
    int negative = 0;
    if (!success || pa_stream_get_latency(stream, &latency, &negative) != 0) return;
    const long long shift = static_cast<long long>(latency) * 1000;
    std::fprintf(r->clock, "%lld %lld\n", WallNs() + (negative ? shift : -shift), r->bytes);
    std::fflush(r->clock);
}

void OnRead(pa_stream* stream, size_t, void* userdata) {
    auto* r = static_cast<Recorder*>(userdata);
    const void* data = nullptr;
    size_t size = 0;
    static const std::vector<char> silence(1 << 16);
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &size) < 0) Fail("peek", nullptr);
        if (size == 0) break;
        // A hole in the stream is silence of its length, so later frames keep their place.
        for (size_t done = 0; done < size;) {
            const size_t part = std::min(size - done, silence.size());
            std::fwrite(data != nullptr ? static_cast<const char*>(data) + done : silence.data(), 1,
                        part, r->recording);
            done += part;
        }
        r->bytes += static_cast<long long>(size);
        pa_stream_drop(stream);
    }
    std::fflush(r->recording);
    // libpulse interpolates the latency between timing reports that come further and
    // further apart, and drifts by milliseconds in between: read it with a fresh report.
    pa_operation* update = pa_stream_update_timing_info(stream, &OnTiming, r);
    if (update != nullptr) pa_operation_unref(update);
}

void StartRecording(pa_context* context, Recorder* r) {
    const pa_sample_spec format{PA_SAMPLE_S16LE, 48000, 1};
    r->stream = pa_stream_new(context, "monitor_recorder", &format, nullptr);
    if (r->stream == nullptr) Fail("stream", context);
    pa_buffer_attr attr;
    std::memset(&attr, 0xff, sizeof attr);
    attr.fragsize = uint32_t(pa_usec_to_bytes(pa_usec_t(r->fragmentMs) * 1000, &format));
    pa_stream_set_read_callback(r->stream, &OnRead, r);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_record(r->stream, r->source, &attr, flags) < 0) Fail("record", context);
}

void OnContextState(pa_context* context, void* userdata) {
    switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            StartRecording(context, static_cast<Recorder*>(userdata));
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            Fail("connection", context);
            break;
        default:
            break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: monitor_recorder SOURCE FRAGMENT_MS RECORDING CLOCK\n");
        return 2;
    }
    Recorder r;
    r.recording = std::fopen(argv[3], "wb");
    r.clock = std::fopen(argv[4], "w");
    if (r.recording == nullptr || r.clock == nullptr) {
        std::perror("monitor_recorder");
        return 1;
    }
    std::fputs("# heard\n", r.clock);
    r.source = argv[1];
    r.fragmentMs = std::atoi(argv[2]);
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "monitor_recorder");
    pa_context_set_state_callback(context, &OnContextState, &r);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        Fail("connect", context);
    int result = 0;
    pa_mainloop_run(loop, &result);
    return result;
}
