// qel-assetgen: draws every picture and synthesises every sound of the game into one
// folder. Same program, same bytes: no time stamps, fixed seeds.
//
//   qel-assetgen --out DIR [--only PREFIX] [--jobs N] [--sheet FILE.png] [--preview DIR] [--list]
//   qel-assetgen --icons DIR --icon-name NAME     (the desktop's icon theme folders)
#include "tools/assetgen/AppIcons.h"
#include "tools/assetgen/AssetCatalog.h"
#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/BoardPreview.h"
#include "tools/assetgen/WavWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace qel::assetgen;

namespace {

// Filled by ParseArgs and only read afterwards, so the picture threads share it without a lock. An
// empty path or string means the option was not given.
struct Options {
    fs::path out;
    std::string only;
    unsigned jobs = 4;
    fs::path sheet, preview;
    fs::path icons;
    std::string iconName;
    bool list = false;
};

int Usage() {
    std::fputs("usage: qel-assetgen --out DIR [--only PREFIX] [--jobs N] [--sheet FILE.png] [--preview DIR] [--list]\n"
               "       qel-assetgen --icons DIR --icon-name NAME\n",
               stderr);
    return 2;
}

// Gives false for an unknown option, a missing value or a combination that cannot run; main then
// prints the usage and exits with 2.
bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i onto the value, so the loop does not take it for an option next. Null means the
        // option was the last argument.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--list") { o.list = true; continue; }
        if (a != "--out" && a != "--only" && a != "--jobs" && a != "--sheet" && a != "--preview" && a != "--icons" &&
            a != "--icon-name")
            return false;
        if (!(v = value())) return false;
        // A --jobs value that is not a number reads as 0 and is raised to 1, so there is a thread
        // left to draw.
        if (a == "--out") o.out = v;
        else if (a == "--icons") o.icons = v;
        else if (a == "--icon-name") o.iconName = v;
        else if (a == "--only") o.only = v;
        else if (a == "--jobs") o.jobs = static_cast<unsigned>(std::max(1, std::atoi(v)));
        else if (a == "--sheet") o.sheet = v;
        else o.preview = v;
    }
    // Icon mode needs a name and refuses --out. Otherwise --out is required, unless --list is
    // given.
    if (!o.icons.empty()) return !o.iconName.empty() && o.out.empty();
    return o.list || !o.out.empty();
}

// --only takes comma-separated name prefixes.
bool Selected(const std::string& name, const Options& o) {
    if (o.only.empty()) return true;
    size_t start = 0;
    // A missing comma gives npos, cut here to the length, so the last prefix runs to the end and
    // start then passes the length, which ends the loop. "board,tile" yields characters 0 to 4,
    // then 6 to 9. Empty pieces are skipped, since an empty prefix would match every name.
    while (start <= o.only.size()) {
        const size_t end = std::min(o.only.find(',', start), o.only.size());
        const std::string prefix = o.only.substr(start, end - start);
        if (!prefix.empty() && name.rfind(prefix, 0) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Pictures are independent of each other, so they are drawn by a few worker threads.
bool GeneratePictures(const AssetCatalog& catalog, const Options& o) {
    std::vector<const PictureAsset*> work;
    for (const auto& p : catalog.Pictures())
        if (Selected(p.name, o)) work.push_back(&p);
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex errorLock;
    auto worker = [&] {
        // fetch_add hands out each index once, so no picture is drawn twice. A worker ends when
        // its index is past the last picture.
        for (size_t i; (i = next.fetch_add(1)) < work.size();) {
            const PictureAsset& p = *work[i];
            try {
                Canvas canvas(p.width, p.height);
                p.paint(canvas);
                canvas.SavePng(o.out / (p.name + ".png"));
            } catch (const std::exception& e) {
                // A failed picture is reported and the worker goes on to the next one. The lock
                // keeps the messages of several threads apart.
                std::lock_guard lock(errorLock);
                fmt::print(stderr, "qel-assetgen: {}: {}\n", p.name, e.what());
                ok = false;
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than pictures, but still one when nothing was selected; it finds no work and
    // ends.
    const unsigned n = std::min<unsigned>(o.jobs, std::max<size_t>(1, work.size()));
    for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    return ok;
}

bool GenerateSounds(const AssetCatalog& catalog, const Options& o) {
    bool ok = true;
    for (const auto& s : catalog.Sounds()) {
        if (!Selected(s.name, o)) continue;
        try {
            WriteWav(o.out / (s.name + ".wav"), s.synthesise());
        } catch (const std::exception& e) {
            fmt::print(stderr, "qel-assetgen: {}: {}\n", s.name, e.what());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) return Usage();
    try {
        if (!o.icons.empty()) {
            WriteAppIcons(o.icons, o.iconName);
            return 0;
        }
        const AssetCatalog catalog = BuildCatalog();
        if (o.list) {
            for (const auto& p : catalog.Pictures()) fmt::print("{}.png {}x{} {}\n", p.name, p.width, p.height, p.group);
            for (const auto& s : catalog.Sounds()) fmt::print("{}.wav\n", s.name);
            // With --out as well, the list is printed and the files are then generated too.
            if (o.out.empty()) return 0;
        }
        fs::create_directories(o.out);
        bool ok = GeneratePictures(catalog, o);
        // The call stands left of && so that the sounds are still written after a picture has
        // failed.
        ok = GenerateSounds(catalog, o) && ok;
        if (!ok) return 1;
        // The sheet and previews come after the files in the output folder, and are left out if
        // one of those failed.
        if (!o.sheet.empty()) WriteContactSheet(catalog, o.out, o.sheet, [&](const std::string& n) { return Selected(n, o); });
        if (!o.preview.empty()) WriteBoardPreviews(o.out, o.preview);
    } catch (const std::exception& e) {
        fmt::print(stderr, "qel-assetgen: {}\n", e.what());
        return 1;
    }
    return 0;
}
