// The two sounds of the game, synthesised: a short button click and the soft knock of a
// domino being laid, with a faint wooden ring after it.
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/Noise.h"
#include "tools/assetgen/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qel::assetgen {

namespace {

std::vector<std::int16_t> ToPcm(std::vector<double> wave, double peak) {
    double maxAbs = 1e-9;
    for (double v : wave) maxAbs = std::max(maxAbs, std::abs(v));
    std::vector<std::int16_t> pcm(wave.size());
    for (size_t i = 0; i < wave.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(wave[i] / maxAbs * peak, -1.0, 1.0) * 32767));
    return pcm;
}

// Fades the first and last few milliseconds so the sound starts and ends without a pop.
void Fade(std::vector<double>& wave, double inSeconds, double outSeconds) {
    const size_t in = static_cast<size_t>(inSeconds * kSampleRate), out = static_cast<size_t>(outSeconds * kSampleRate);
    for (size_t i = 0; i < std::min(in, wave.size()); ++i) wave[i] *= static_cast<double>(i) / in;
    for (size_t i = 0; i < std::min(out, wave.size()); ++i) wave[wave.size() - 1 - i] *= static_cast<double>(i) / out;
}

double Noise(Rng& rng) { return rng.Next() * 2 - 1; }

std::vector<std::int16_t> Click() {
    const size_t n = static_cast<size_t>(0.035 * kSampleRate);
    std::vector<double> w(n);
    Rng rng(11);
    double low = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        low += (Noise(rng) - low) * 0.35;  // a softened tick, not a hiss
        w[i] = 0.55 * std::sin(2 * M_PI * 2300 * t) * std::exp(-t / 0.0035) +
               0.35 * std::sin(2 * M_PI * 950 * t) * std::exp(-t / 0.007) + 0.4 * low * std::exp(-t / 0.0015);
    }
    Fade(w, 0.0003, 0.005);
    return ToPcm(std::move(w), 0.7);
}

std::vector<std::int16_t> DominoLaid() {
    const double length = 0.5, knockAt = 0.055;
    const size_t n = static_cast<size_t>(length * kSampleRate);
    std::vector<double> w(n);
    Rng rng(23);
    double slide = 0, slide2 = 0, tick = 0;
    struct Mode { double freq, amp, decay; };
    // Modes of a small hard block struck on a table.
    const Mode wood[] = {{420, 1.0, 0.075}, {1090, 0.45, 0.04}, {1870, 0.25, 0.025}, {2950, 0.12, 0.015}};
    // A quiet, consonant ring (a fifth) that makes the knock feel friendly.
    const Mode ring[] = {{659.25, 0.16, 0.16}, {987.77, 0.09, 0.12}, {1318.5, 0.04, 0.08}};
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double v = 0;
        // The piece sliding into place: low-passed noise swelling up to the knock.
        const double nz = Noise(rng);
        slide += (nz - slide) * 0.08;
        slide2 += (slide - slide2) * 0.08;
        if (t < knockAt + 0.02) {
            const double env = std::sin(std::min(1.0, t / (knockAt + 0.02)) * M_PI);
            v += 0.5 * slide2 * env;
        }
        if (t >= knockAt) {
            const double u = t - knockAt;
            for (const Mode& m : wood) v += m.amp * std::sin(2 * M_PI * m.freq * u) * std::exp(-u / m.decay);
            for (const Mode& m : ring) v += m.amp * std::sin(2 * M_PI * m.freq * u) * std::exp(-u / m.decay);
            tick += (nz - tick) * 0.5;
            v += 0.35 * tick * std::exp(-u / 0.004);
        }
        w[i] = v;
    }
    Fade(w, 0.002, 0.06);
    return ToPcm(std::move(w), 0.8);
}

}  // namespace

void AddSoundAssets(AssetCatalog& catalog) {
    catalog.AddSound("click", Click);
    catalog.AddSound("domino", DominoLaid);
}

}  // namespace qel::assetgen
