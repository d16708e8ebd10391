#!/usr/bin/env python3
"""Finds which voice samples sounded, and when, in what SDL's disk driver wrote.

The disk driver writes the device's frames as they would have reached the sound card:
signed 16-bit little-endian, at the rate and channel count the audio output opened
(48000 Hz mono for our output). The output starts a new sample at any frame of the
stream (the one that keeps the beat of the steps), cutting off the old one with a short
fade, and resamples the 8000 Hz 8-bit samples with an interpolating filter: at every
frame that falls on a source sample (every sixth at 48 kHz) the frame is that sample's
value. So a sample that sounded appears in the recording as its own PCM, read at those
frames, from its first frame on; this tool recognises those copies against
resources/voice/IDW_*.wav.

  speech_audio.py onsets REC            one line per onset: milliseconds, sample name
  speech_audio.py check REC --steps F --interval MS
        F is the output of `murmo --steps`: one line per timer step, the sample name or
        "-". Checks that the samples of the steps sounded in that order (silent samples
        cannot be heard and are skipped) and that the onsets keep the step spacing.
  speech_audio.py stop REC --at-byte B --interval MS
        B is the size of the recording when the stop was given. Checks that at most one
        sample began after it (a stop lets one more step sound), within one interval.

  speech_audio.py timed REC --steps F --interval MS --clock C --command-ns T
        REC recorded from a sound server's monitor, on the server's clock, whose frames
        need not start at a device buffer. C has lines "NANOSECONDS BYTES": the wall
        clock and the size of REC then, taken while recording; or, headed "# heard",
        when the frame at that size is heard (bench/monitor_recorder). T is the
        wall-clock time of the command. Looks for the samples of the steps, in order,
        at any frame, puts them on the wall clock and checks the spacing against the
        interval and the first onset's delay after the command. A sample not found
        within five steps of its due time is reported lost, and the search goes on
        with the next, so that each lost sample is named. Also prints the 99th
        percentile of the gaps' errors (bench/beat_server.sh reports it). Onsets are
        recognised by the first 60 ms of a sample, or four fifths of the interval when
        that is shorter.

Names of identical samples (IDW_VA and IDW_BA, ...) are reported as the first of them.
"""

import argparse
import glob
import os
import struct
import statistics
import sys
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
VOICE_DIR = os.path.join(HERE, "..", "..", "resources", "voice")

SILENCE = 256  # |frame| at or below this counts as silence (16-bit scale)
TOLERANCE = 64  # allowed difference of a frame from the sample's value (a quarter step)
SKIP_MS = 3  # the start of a sample overlaps the fade of the one it cuts off
MATCH_MS = 60  # source samples compared when recognising an onset (or the whole sample)
LOOKBACK_MS = 100  # how far before the first loud frame an onset may lie (quiet starts)


class Template:
    """One sample: its values on the 16-bit scale at its own rate."""

    def __init__(self, pcm8, rate):
        self.rate = rate
        self.values = [(b - 128) * 256 for b in pcm8]


def load_templates():
    """Samples by name; identical ones are folded into the first name."""
    templates = {}
    seen = {}
    for path in sorted(glob.glob(os.path.join(VOICE_DIR, "IDW_*.wav"))):
        name = os.path.splitext(os.path.basename(path))[0]
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 1 or w.getnchannels() != 1:
                continue
            pcm = w.readframes(w.getnframes())
            rate = w.getframerate()
        if pcm in seen:
            continue
        seen[pcm] = name
        if max(abs(b - 128) for b in pcm) * 256 <= SILENCE:
            continue  # a silent sample cannot be told from silence
        templates[name] = Template(pcm, rate)
    return templates, seen


def canonical_name(name, seen):
    """The reported name of a sample: the first of those with the same PCM."""
    path = os.path.join(VOICE_DIR, name + ".wav")
    if not os.path.exists(path):
        return name
    with wave.open(path, "rb") as w:
        return seen.get(w.readframes(w.getnframes()), name)


def read_recording(path, channels):
    with open(path, "rb") as f:
        data = f.read()
    count = len(data) // 2
    frames = struct.unpack("<%dh" % count, data[: count * 2])
    return list(frames[::channels]) if channels > 1 else list(frames)


class Recording:
    def __init__(self, frames, rate, block, match_ms=MATCH_MS, pause_ms=0):
        self.frames = frames
        self.rate = rate
        self.block = block
        self.match_ms = match_ms
        # A sample may be split once by silence up to this long (playback that ran dry
        # waits and goes on where it stopped); the splits found, as (frame, pause,
        # frames left out), all in frames.
        self.pause_frames = rate * pause_ms // 1000
        self.pauses = []

    def matches(self, start, template):
        """Whether template sounds from frame start on (its first MATCH_MS)."""
        factor = self.rate // template.rate
        values = template.values
        first = template.rate * SKIP_MS // 1000
        last = min(len(values), template.rate * self.match_ms // 1000)
        available = (len(self.frames) - 1 - start) // factor + 1
        if available < min(last, first + 64):
            return False
        frames = self.frames
        for j in range(first, min(last, available)):
            if abs(frames[start + j * factor] - values[j]) > TOLERANCE:
                return j >= first + 16 and self.resumes(start + j * factor, template, j, last)
        return True

    def resumes(self, at, template, j, last):
        """Whether template, broken off at frame at (its source sample j), goes on after
        silence of at most pause_frames, up to its source sample last. PulseAudio drops a
        few milliseconds where playback ran dry (up to 4.5 ms seen), so it may go on up
        to 10 ms further on."""
        if self.pause_frames <= 0 or abs(self.frames[at]) > SILENCE:
            return False
        factor = self.rate // template.rate
        values = template.values
        frames = self.frames
        q = at
        end = min(len(frames), at + self.pause_frames)
        while q < end and abs(frames[q]) <= SILENCE:
            q += 1
        for resumed in range(max(at, q - self.rate // 1000), min(end, q + factor)):
            for k in range(j, min(last, j + template.rate // 100)):
                if (resumed + (last - k) * factor <= len(frames) and
                        all(abs(frames[resumed + (i - k) * factor] - values[i]) <= TOLERANCE
                            for i in range(k, last))):
                    self.pauses.append((at, resumed - at, (k - j) * factor))
                    return True
        return False

    def extent(self, start, template):
        """Frames from start on that template explains (up to its end or a mismatch)."""
        factor = self.rate // template.rate
        values = template.values
        frames = self.frames
        j = template.rate * SKIP_MS // 1000
        while j < len(values) and start + j * factor < len(frames):
            if abs(frames[start + j * factor] - values[j]) > TOLERANCE:
                break
            j += 1
        return j * factor


def find_onsets(rec, templates):
    """[(frame, name)] of every sample copy in the recording, in order."""
    lookback = rec.rate * LOOKBACK_MS // 1000
    # Samples by the value matches() compares first (each sounds exactly at the frames on
    # its source samples, so the frame there must hold it).
    by_first_value = {}
    probe_offset = None
    for name, template in templates.items():
        j = template.rate * SKIP_MS // 1000
        if j < len(template.values):
            by_first_value.setdefault(template.values[j], []).append((name, template))
            probe_offset = j * (rec.rate // template.rate)
    if probe_offset is None:
        return []
    onsets = []
    position = 0  # first frame not yet explained
    frames = rec.frames
    n = len(frames)
    while position < n:
        while position < n and abs(frames[position]) <= SILENCE:
            position += 1
        if position >= n:
            break
        loud = position
        floor = onsets[-1][0] + 1 if onsets else 0
        first = max(floor, loud - lookback)
        # The closest start at or before the loud frame where a sample matches. Only the
        # samples whose first compared value the frame there holds are tried.
        candidate = loud
        found = None
        while candidate >= first and found is None:
            probe = candidate + probe_offset
            if probe < n:
                key = int(round(frames[probe] / 256.0)) * 256
                for name, template in by_first_value.get(key, ()):
                    if rec.matches(candidate, template):
                        found = (candidate, name)
                        break
            candidate -= 1
        if found is None:
            position = loud + 1  # sound that is no sample copy: step over it
            continue
        onsets.append(found)
        start, name = found
        position = max(start + rec.extent(start, templates[name]), loud + 1)
    return onsets


def analyse(args):
    templates, seen = load_templates()
    for template in templates.values():
        if args.rate % template.rate != 0:
            sys.exit("device rate %d is no multiple of the samples' %d Hz" % (args.rate, template.rate))
    rec = Recording(read_recording(args.recording, args.channels), args.rate, args.block)
    return find_onsets(rec, templates), seen, templates


def expected_from_steps(path, seen, templates):
    """[(step number from 1, canonical name)] of the audible steps of a --steps listing."""
    out = []
    with open(path, encoding="ascii") as f:
        for k, line in enumerate(f, start=1):
            name = line.strip()
            if name == "-" or not name:
                continue
            name = canonical_name(name, seen)
            if name in templates:
                out.append((k, name))
    return out


def cmd_onsets(args):
    onsets, _, _ = analyse(args)
    for frame, name in onsets:
        print("%.1f %s" % (frame * 1000.0 / args.rate, name))
    return 0


def cmd_check(args):
    onsets, seen, templates = analyse(args)
    expected = expected_from_steps(args.steps, seen, templates)
    got = [name for _, name in onsets]
    want = [name for _, name in expected]
    if got != want:
        print("samples differ:\n  expected %s\n  heard    %s" % (" ".join(want), " ".join(got)))
        return 1
    if len(onsets) < 2:
        print("ok: %d sample(s)" % len(onsets))
        return 0
    # Each gap between two onsets against the steps between them. The recording's clock
    # is not the timer's: the disk driver paces its writes with whole-millisecond sleeps
    # (a few per cent fast) and falls behind on a loaded machine. So this checks the
    # pace (the median gap) closely and single gaps only for a lost or doubled tick.
    ratios = []
    for (k0, _), (k1, _), (f0, _), (f1, _) in zip(expected, expected[1:], onsets, onsets[1:]):
        gap = (f1 - f0) * 1000.0 / args.rate
        ratios.append(gap / ((k1 - k0) * args.interval))
    ordered = sorted(ratios)
    median = ordered[len(ordered) // 2]
    print(
        "%d samples in order; per step %.1f ms (median), %.1f to %.1f ms (interval %d ms)"
        % (len(onsets), median * args.interval, ordered[0] * args.interval,
           ordered[-1] * args.interval, args.interval)
    )
    if not 1 - args.pace_tolerance <= median <= 1 + args.pace_tolerance:
        print("the pace differs from the interval by more than %.0f %%" % (args.pace_tolerance * 100))
        return 1
    if ordered[0] < 0.5 or ordered[-1] > 1.5:
        print("a step came half an interval off its tick")
        return 1
    return 0


def cmd_stop(args):
    """At most one sample may begin after the stop, and none after the tick that follows.

    The stop's place in the recording is only known roughly: the file's size when the
    stop was sent lags behind the device (stdio buffering) and a sample started just
    before the stop reaches the file a buffer or two later. Samples that begin within
    that margin count as started before the stop.
    """
    onsets, _, _ = analyse(args)
    stop_ms = args.at_byte / 2 / args.channels * 1000.0 / args.rate
    after = [(frame * 1000.0 / args.rate, name) for frame, name in onsets]
    after = [(t, name) for t, name in after if t > stop_ms + args.margin]
    listing = " ".join("%s@%.0f" % (name, t) for t, name in
                       ((frame * 1000.0 / args.rate, name) for frame, name in onsets))
    print("stop at %.0f ms; heard %s" % (stop_ms, listing))
    if len(after) > 1:
        print("%d samples began after the stop, at most 1 allowed" % len(after))
        return 1
    late = [t for t, _ in after if t > stop_ms + args.interval + args.margin]
    if late:
        print("a sample began %.0f ms after the stop, later than the next tick" % (late[0] - stop_ms))
        return 1
    if not onsets:
        print("nothing sounded at all")
        return 1
    return 0


def find_in_order(rec, templates, names, due, slack):
    """The frame of each named sample, found one after another, each at the first frame
    from the one before on where it matches; None for a sample not found. due is the
    frame each sample is due at (on any origin): a sample is looked for only up to slack
    frames after it is due, reckoned from the last one found, so that a lost sample
    leaves the search where it was and the next one is found."""
    found = []
    position = 0
    last = None  # index of the last sample found
    frames = rec.frames
    n = len(frames)
    for i, name in enumerate(names):
        template = templates[name]
        end = n if last is None else min(n, found[last] + due[i] - due[last] + slack)
        at = None
        tried = position  # every start before this one was tried
        for f in range(position, end):
            if abs(frames[f]) <= SILENCE:
                continue
            # The sample may start quietly: try the starts shortly before a loud frame.
            for start in range(max(tried, f - rec.rate * LOOKBACK_MS // 1000), f + 1):
                if rec.matches(start, template):
                    at = start
                    break
            tried = f + 1
            if at is not None:
                break
        found.append(at)
        if at is not None:
            last = i
            position = at + 1
    return found


def wall_clock_offset(path, rate, channels):
    """Frames recorded at wall-clock time 0, from the clock taken while recording.
    Lines of file sizes taken from outside: data reaches the file after it was
    recorded, so every size gives a lower bound; the largest is the closest, and times
    put on the wall clock with it are never too early. A clock headed "# heard" (the
    recorder's own, from the latency the server reports) gives the time each size is
    heard: its offsets scatter around the true one, so the median is taken."""
    offsets = []
    heard = False
    with open(path) as f:
        for line in f:
            if line.startswith("# heard"):
                heard = True
            parts = line.split()
            if len(parts) != 2 or not parts[1].isdigit():
                continue
            ns, size = int(parts[0]), int(parts[1])
            if size == 0:
                continue
            offsets.append(size / 2 / channels - ns * rate / 1e9)
    if not offsets:
        return None
    return statistics.median(offsets) if heard else max(offsets)


def cmd_timed(args):
    templates, seen = load_templates()
    rec = Recording(read_recording(args.recording, args.channels), args.rate, 1,
                    min(MATCH_MS, args.interval * 4 // 5), args.pause_ms)
    expected = expected_from_steps(args.steps, seen, templates)
    want = [name for _, name in expected]
    frames_per_step = args.rate * args.interval // 1000
    # A lost sample is looked for up to five steps (at most a second) after it is due:
    # never as far as the same sample again ten steps on in the benchmark's text.
    slack = min(args.rate, 5 * frames_per_step)
    at = find_in_order(rec, templates, want, [k * frames_per_step for k, _ in expected], slack)
    for start, length, skipped in rec.pauses:
        print("a sample broken off at %.1f ms of the recording went on after %.1f ms of "
              "silence, %.1f ms of it left out" % (start * 1000.0 / args.rate,
                                                   length * 1000.0 / args.rate,
                                                   skipped * 1000.0 / args.rate))
    if len(rec.pauses) > args.pauses:
        print("more samples broken off by a pause than the %d allowed" % args.pauses)
        return 1
    lost = [(k, name) for (k, name), frame in zip(expected, at) if frame is None]
    onsets = [(frame, name) for frame, (_, name) in zip(at, expected) if frame is not None]
    expected = [step for step, frame in zip(expected, at) if frame is not None]
    if not onsets:
        print("none of the %d samples found" % len(want))
        return 1
    if lost:
        print("%d of %d samples lost: %s" % (len(lost), len(want), " ".join(
            "%s (step %d)" % (name, k) for k, name in lost)))
    offset = wall_clock_offset(args.clock, args.rate, args.channels)
    if offset is None:
        print("no clock samples with data")
        return 1
    wall_ms = [((frame - offset) * 1e9 / args.rate - args.command_ns) / 1e6 for frame, _ in onsets]
    errors = []
    for (k0, _), (k1, _), t0, t1 in zip(expected, expected[1:], wall_ms, wall_ms[1:]):
        errors.append((t1 - t0) - (k1 - k0) * args.interval)
    # Step k is due k intervals after the command; the first audible step need not be
    # the first step.
    first_step_ms = wall_ms[0] - expected[0][0] * args.interval
    ordered = sorted(errors)
    # Single gaps are off by the sound server's own scheduling and, for a step later than
    # the output's latency, by up to a device buffer; their mean shows the pace.
    steps = expected[-1][0] - expected[0][0]
    mean = (wall_ms[-1] - wall_ms[0]) / steps - args.interval if steps else 0.0
    latencies = [t - k * args.interval for (k, _), t in zip(expected, wall_ms)]
    print("%d %ssamples in order; first sample %.1f ms after its step was due (all: %.1f to "
          "%.1f ms); mean spacing off the interval by %+.2f ms, single gaps %+.1f to %+.1f ms"
          % (len(onsets), "of %d " % len(want) if lost else "", first_step_ms,
             min(latencies), max(latencies), mean, ordered[0] if ordered else 0.0,
             ordered[-1] if ordered else 0.0))
    magnitudes = sorted(abs(e) for e in errors)
    if magnitudes:
        print("single gaps off the interval: p99 %.2f ms, max %.2f ms (%d gaps); sample after "
              "its step: median %.1f ms, max %.1f ms" % (
                  magnitudes[min(len(magnitudes) - 1, int(0.99 * len(magnitudes)))],
                  magnitudes[-1], len(magnitudes), sorted(latencies)[len(latencies) // 2],
                  max(latencies)))
    print("onsets (ms after the command): " + " ".join(
        "%s@%.1f" % (name, t) for (_, name), t in zip(onsets, wall_ms)))
    status = 1 if lost else 0
    if abs(mean) > args.pace_ms:
        print("the mean spacing is off the interval by more than %.1f ms" % args.pace_ms)
        status = 1
    if ordered and max(abs(ordered[0]), abs(ordered[-1])) > args.gap_ms:
        print("a gap is off the interval by more than %.1f ms" % args.gap_ms)
        status = 1
    if not 0 <= first_step_ms <= args.first_ms:
        print("the first sample did not sound within %.0f ms of its step" % args.first_ms)
        status = 1
    return status


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rate", type=int, default=48000, help="device rate in Hz")
    parser.add_argument("--channels", type=int, default=1, help="device channels")
    parser.add_argument("--block", type=int, default=512,
                        help="device buffer in frames (onsets are found at any frame)")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("onsets")
    p.add_argument("recording")
    p.set_defaults(run=cmd_onsets)
    p = sub.add_parser("check")
    p.add_argument("recording")
    p.add_argument("--steps", required=True)
    p.add_argument("--interval", type=int, required=True)
    p.add_argument("--pace-tolerance", type=float, default=0.1)
    p.set_defaults(run=cmd_check)
    p = sub.add_parser("stop")
    p.add_argument("recording")
    p.add_argument("--at-byte", type=int, required=True, help="size of the recording at the stop")
    p.add_argument("--interval", type=int, required=True)
    p.add_argument("--margin", type=float, default=120.0, help="ms of lag of the recording")
    p.set_defaults(run=cmd_stop)
    p = sub.add_parser("timed")
    p.add_argument("recording")
    p.add_argument("--steps", required=True)
    p.add_argument("--interval", type=int, required=True)
    p.add_argument("--clock", required=True, help='lines "NANOSECONDS BYTES"')
    p.add_argument("--command-ns", type=int, required=True, help="wall clock of the command")
    p.add_argument("--pace-ms", type=float, default=3.0, help="allowed error of the mean gap")
    p.add_argument("--gap-ms", type=float, default=16.0,
                   help="allowed error of any gap (a device buffer and a little)")
    p.add_argument("--first-ms", type=float, default=50.0)
    p.add_argument("--pause-ms", type=int, default=0,
                   help="a sample broken off by silence up to this long and going on counts")
    p.add_argument("--pauses", type=int, default=1, help="how many samples may be broken off")
    p.set_defaults(run=cmd_timed)
    args = parser.parse_args(argv)
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
