#!/usr/bin/env python3
"""The recording analyser's timed check on recordings made here from the voice samples:
what it must find, lose and measure when a sound server drops or delays sound."""

import contextlib
import io
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import speech_audio  # noqa: E402

RATE = 48000
INTERVAL_MS = 50
DELAY_MS = 50  # each sample is heard this long after its step is due
NAMES = ["IDW_A", "IDW_I", "IDW_U", "IDW_E", "IDW_O", "IDW_KA", "IDW_KI", "IDW_KU", "IDW_KE",
         "IDW_KO"] * 2


def render(templates, names):
    """The frames a server would play: each sample from its step's due time on, cut off
    by the next, resampled by holding each source value."""
    step = RATE * INTERVAL_MS // 1000
    frames = [0] * (RATE * DELAY_MS // 1000 + step * (len(names) + 2))
    for k, name in enumerate(names, start=1):
        values = templates[name].values
        factor = RATE // templates[name].rate
        start = RATE * DELAY_MS // 1000 + k * step
        for j in range(min(len(values) * factor, step)):
            frames[start + j] = values[j // factor]
    return frames, step


class TimedCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.templates, _ = speech_audio.load_templates()
        cls.clean, cls.step = render(cls.templates, NAMES)
        cls.dir = tempfile.TemporaryDirectory()
        cls.steps = os.path.join(cls.dir.name, "steps.txt")
        with open(cls.steps, "w") as f:
            f.write("".join(name + "\n" for name in NAMES))
        # Frame 0 is heard at the command's time 0.
        cls.clock = os.path.join(cls.dir.name, "rec.clock")
        with open(cls.clock, "w") as f:
            f.write("# heard\n1000000000 %d\n" % (RATE * 2))

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def timed(self, frames):
        path = os.path.join(self.dir.name, "rec.raw")
        with open(path, "wb") as f:
            f.write(struct.pack("<%dh" % len(frames), *frames))
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = speech_audio.main(["timed", path, "--steps", self.steps, "--interval",
                                        str(INTERVAL_MS), "--clock", self.clock,
                                        "--command-ns", "0", "--first-ms", "60"])
        return status, out.getvalue()

    def test_cases(self):
        hole = RATE * 30 // 1000
        cycle = 2048

        def with_hole(frames, k):  # silence inside step k's sample
            at = RATE * DELAY_MS // 1000 + k * self.step + 400
            return frames[:at] + [0] * hole + frames[at + hole:]

        def with_cycle(frames, k):  # one cycle of silence before step k's sample
            at = RATE * DELAY_MS // 1000 + k * self.step
            return frames[:at] + [0] * cycle + frames[at:]

        cases = [
            ("clean", self.clean, 0, ["%d samples in order" % len(NAMES)]),
            ("hole in one sample", with_hole(self.clean, 5), 1,
             ["1 of %d samples lost: IDW_O (step 5)" % len(NAMES),
              "%d of %d samples in order" % (len(NAMES) - 1, len(NAMES))]),
            ("holes in two samples", with_hole(with_hole(self.clean, 15), 4), 1,
             ["2 of %d samples lost: IDW_E (step 4) IDW_O (step 15)" % len(NAMES)]),
            ("a cycle skipped", with_cycle(self.clean, 12), 1,
             ["%d samples in order" % len(NAMES), "max 42.67 ms",
              "a gap is off the interval by more than"]),
            ("cut short", self.clean[:RATE * DELAY_MS // 1000 + 18 * self.step], 1,
             ["3 of %d samples lost: IDW_KU (step 18) IDW_KE (step 19) IDW_KO (step 20)"
              % len(NAMES)]),
        ]
        for name, frames, status, lines in cases:
            with self.subTest(name):
                got_status, out = self.timed(frames)
                self.assertEqual(got_status, status, out)
                for line in lines:
                    self.assertIn(line, out)


if __name__ == "__main__":
    unittest.main()
