#pragma once
// Finding voice samples in what an output rendered: the embedded samples' PCM, their
// correlation with the rendered frames, and the energy that resampling or a cut adds
// above the 8 kHz source's band.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "speech/VoiceSample.h"

struct Pcm {
    const uint8_t* data = nullptr;
    size_t count = 0;
    int rate = 0;
};

inline Pcm PcmOf(const char* name) {
    Pcm pcm;
    const VoiceSample* sample = FindVoiceSample(name);
    if (sample == nullptr || !VoicePcm(*sample, &pcm.data, &pcm.count, &pcm.rate))
        throw std::runtime_error(std::string("no sample ") + name);
    return pcm;
}

// Correlation of the written frames from lag on, taken every step frames, with the
// first n source samples.
inline double Correlation(const std::vector<double>& written, size_t lag, size_t step,
                          const Pcm& pcm, size_t n) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t k = 0; k < n && lag + k * step < written.size(); ++k) {
        const double x = written[lag + k * step];
        const double y = (pcm.data[k] - 128) / 128.0;
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
}

// The lag at which the whole sample is found best in the written frames.
inline size_t FindSample(const std::vector<double>& written, size_t step, const Pcm& pcm,
                         size_t from, double* best) {
    size_t bestLag = from;
    *best = -1;
    for (size_t lag = from; lag + (pcm.count - 1) * step < written.size(); ++lag) {
        const double c = Correlation(written, lag, step, pcm, std::min<size_t>(pcm.count, 400));
        if (c > *best) {
            *best = c;
            bestLag = lag;
        }
    }
    *best = Correlation(written, bestLag, step, pcm, pcm.count);
    return bestLag;
}

// Share of the energy of frames [from, from + n) above 4.5 kHz, in dB: the 8 kHz
// source has nothing there, so this is what the resampling adds (images).
inline double EnergyAboveSourceBandDb(const std::vector<double>& x, size_t from, size_t n,
                                      int rate) {
    double above = 0, total = 0;
    const double pi = 3.14159265358979323846;
    for (size_t bin = 1; bin < n / 2; ++bin) {
        double re = 0, im = 0;
        for (size_t k = 0; k < n; ++k) {
            const double window = 0.5 - 0.5 * std::cos(2 * pi * double(k) / double(n));
            re += window * x[from + k] * std::cos(2 * pi * double(bin * k) / double(n));
            im -= window * x[from + k] * std::sin(2 * pi * double(bin * k) / double(n));
        }
        const double power = re * re + im * im;
        total += power;
        if (double(bin) * rate / double(n) > 4500) above += power;
    }
    return 10 * std::log10(above / total);
}

// The end of the last frame that sounds.
inline size_t LastSounding(const std::vector<double>& x) {
    size_t last = x.size();
    while (last > 0 && std::fabs(x[last - 1]) < 1e-4) --last;
    return last;
}
