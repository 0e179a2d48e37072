/*
 * Reads the catalogued clips back from disk and judges them against their table rows, so the
 * stored file is tested and not the track in memory. For each entry, run gets the path from
 * SoundCatalogue, has WavReader parse the file and hands the clip to inspect, which returns a list
 * of problems and writes its measurements to a text stream. An empty list means the clip passes.
 */
#include "SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "Recipes.h"
#include "SoundCatalogue.h"
#include "Track.h"
#include "WavReader.h"

namespace synth {

namespace {

constexpr double kFull = 32768.0;

// Zero has no finite decibel value, so silence maps to -999, which also lands outside the peak
// window in inspect.
double toDb(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -999.0;
}

double value(const std::vector<std::int16_t>& s, std::size_t i) {
    return s[i] / kFull;
}

// Pads UTF-8 text to `columns` terminal columns (CJK characters take two).
std::string padded(const std::string& text, std::size_t columns) {
    std::size_t width = 0;
    // Continuation bytes (10xxxxxx) add no width, and lead bytes 0xE3 to 0xEF add two columns.
    // "Music/Sound/插槽.wav" therefore measures 20 and gets 8 spaces to reach 28.
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) width += c >= 0xE3 && c < 0xF0 ? 2 : 1;
    }
    // Text that already fills the columns still gets one space, so the label never runs into the
    // details.
    return text + std::string(width < columns ? columns - width : 1, ' ');
}

// Returns the problems found with one clip (empty when it passes).
std::vector<std::string> inspect(const SoundCatalogue::Entry& entry, const WavReader::Clip& clip,
                                 std::ostringstream& detail) {
    std::vector<std::string> problems;
    // The checks below assume one channel of 16-bit samples, and the reader fills samples only at
    // that depth, so a wrong format ends the inspection here.
    if (clip.channels != 1 || clip.sampleRate != Track::kSampleRate || clip.bitsPerSample != 16) {
        problems.push_back("format is " + std::to_string(clip.channels) + " ch, " +
                           std::to_string(clip.sampleRate) + " Hz, " +
                           std::to_string(clip.bitsPerSample) + " bit; want mono 44100 Hz 16 bit");
        return problems;
    }
    const auto& s = clip.samples;
    const double seconds = clip.seconds();
    if (s.empty()) {
        problems.push_back("no samples");
        return problems;
    }

    int peak = 0;
    std::size_t clipped = 0;
    double sum = 0.0;
    double squares = 0.0;
    for (std::int16_t v : s) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        if (v >= 32767 || v <= -32768) ++clipped;
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    const double count = static_cast<double>(s.size());
    const double peakDb = toDb(peak / kFull);
    const double mean = sum / count / kFull;
    detail << std::fixed << std::setprecision(2) << std::setw(6) << seconds << " s  peak "
           << std::setw(6) << peakDb << " dBFS  rms " << std::setw(6)
           << toDb(std::sqrt(squares / count) / kFull) << " dBFS";

    if (seconds < entry.minSeconds || seconds > entry.maxSeconds) {
        std::ostringstream m;
        m << "length " << seconds << " s outside " << entry.minSeconds << "-" << entry.maxSeconds;
        problems.push_back(m.str());
    }
    if (clipped > 0) problems.push_back(std::to_string(clipped) + " clipped samples");
    // With kPeakDb at -3 the accepted range is -4.5 to -2.5 dB.
    if (peakDb > Recipes::kPeakDb + 0.5 || peakDb < Recipes::kPeakDb - 1.5) {
        problems.push_back("peak not levelled to about " + std::to_string(Recipes::kPeakDb) +
                           " dB");
    }
    if (std::fabs(mean) > 0.02) problems.push_back("DC offset " + std::to_string(mean));

    const double first = value(s, 0);
    const double last = value(s, s.size() - 1);
    if (entry.loops) {
        // The join must be no rougher than the music itself: the step from the last
        // sample to the first within the largest step found inside the clip.
        double largest = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            largest = std::max(largest, std::fabs(value(s, i) - value(s, i - 1)));
        }
        const double join = std::fabs(first - last);
        detail << std::setprecision(4) << "  loop " << last << " -> " << first << ", step " << join
               << " (largest inside " << largest << ")";
        // The first limit adapts to the clip; the fixed 0.05 still rejects a big jump when the
        // clip itself contains larger steps.
        if (join > largest || join > 0.05) problems.push_back("loop join clicks");
    } else {
        detail << std::setprecision(4) << "  ends " << first << " / " << last;
        // 0.005 of full scale is about 163 in 16-bit units. Track::fade brings both end samples to
        // zero, well inside this.
        if (std::fabs(first) > 0.005 || std::fabs(last) > 0.005) {
            problems.push_back("does not start and end near silence");
        }
    }
    return problems;
}

}  // namespace

bool SoundCheck::run(const std::filesystem::path& out, std::ostream& report) {
    bool allGood = true;
    for (const SoundCatalogue::Entry& entry : SoundCatalogue::entries()) {
        const std::filesystem::path file = SoundCatalogue::fileFor(out, entry);
        const std::string label = entry.folder + "/" + entry.name + ".wav";
        std::string error;
        const auto clip = WavReader::read(file, error);
        std::vector<std::string> problems;
        std::ostringstream detail;
        if (!clip) {
            problems.push_back(error);
        } else {
            problems = inspect(entry, *clip, detail);
        }
        report << (problems.empty() ? "ok    " : "FAIL  ") << padded(label, 28) << detail.str();
        for (const std::string& p : problems) report << "\n      " << p;
        report << "\n";
        // A failure is remembered but does not stop the loop, so one run reports on all clips.
        allGood = allGood && problems.empty();
    }
    return allGood;
}

}  // namespace synth
