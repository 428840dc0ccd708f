// The performance test's scene reports and its final text.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/files/screenshot.h"
#include "engine/runner/gl_api.h"
#include "game/core/game.h"
#include "game/core/version.h"
#include "game/draw/frame_zones.h"
#include "tools/autotest/perf_stats.h"
#include "tools/autotest/test_tools.h"

namespace game {
namespace {

// Turns a scene's samples into Polish text and joins the scene texts under a header with the
// version, graphics card and settings. perfSceneReport averages the samples taken after the
// warm-up, derives the stall limit from their median, then goes through all samples again to count
// stalls and sort them by cause. finishPerfTest prints the collected text, writes the same to a
// file and asks the program to quit. The names below are indexed by scene number, so their order
// must follow setupPerfScene.
const char* const kPerfSceneNames[] = {
    "Horda (etap 3, 400 wrogow, mocne bronie)",
    "Walka z bossem (etap 3)",
    "Rajskie miasto",
    "Portal (widok przez portal, potem przejscie)",
};

// The attribute lets the compiler check the arguments against the format string.
void appendf(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& text, const char* format, ...) {
    // vsnprintf cuts a piece at 1023 characters, so longer text has to be split over several
    // calls.
    char piece[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    text += piece;
}

// Frame rates come from averaged times: frames of 10 and 30 ms average 20 ms, thus 50 FPS. The
// zero case covers a scene without counted samples.
float perSecond(float ms) { return ms > 0.0f ? 1000.0f / ms : 0.0f; }

// The cause of a stall: 0 simulation, 1 CPU drawing, 2 GPU, 3 the rest; a tie goes to the earlier.
int stallCause(const PerfSample& s) {
    // The parts are measured separately and may add up to more than the frame, hence the floor at
    // 0. A 40 ms frame with 5, 8 and 20 ms leaves 7, so the cause is 2.
    const float rest = std::max(0.0f, s.frameMs - s.simMs - s.cpuDrawMs - s.gpuWaitMs);
    const float parts[4] = {s.simMs, s.cpuDrawMs, s.gpuWaitMs, rest};
    int cause = 0;
    for (int i = 1; i < 4; ++i)
        if (parts[i] > parts[cause]) cause = i;
    return cause;
}

}  // namespace

std::string TestTools::perfSceneReport() {
    const PerfTestState& t = perfTest;
    std::vector<float> frame, sim, cpu, gpu, allocations;
    double enemies = 0.0;
    for (const PerfSample& s : t.samples) {
        if (s.warmUp) continue;
        frame.push_back(s.frameMs);
        sim.push_back(s.simMs);
        cpu.push_back(s.cpuDrawMs);
        gpu.push_back(s.gpuWaitMs);
        allocations.push_back(s.allocations);
        enemies += static_cast<double>(s.enemies);
    }
    const double averageEnemies = frame.empty() ? 0.0 : enemies / static_cast<double>(frame.size());
    // Each list is sorted on its own, so equal indices no longer mean the same frame. The stall
    // pass therefore reads t.samples, and a part's worst 1 % may come from other frames than the
    // whole frame's.
    const FrameStats f = frameStats(frame);
    const FrameStats si = frameStats(sim);
    const FrameStats c = frameStats(cpu);
    const FrameStats g = frameStats(gpu);
    const FrameStats a = frameStats(allocations);
    // A median of 8 ms gives a limit of 20 ms.
    const float threshold = stallThreshold(f.median);

    int stalls = 0, startStalls = 0;
    float longestStart = 0.0f;
    int causes[4] = {};
    // The pointers lead into t.samples, which must not change until they are printed.
    std::vector<const PerfSample*> listed;
    for (const PerfSample& s : t.samples) {
        if (s.frameMs < threshold) continue;
        // Warm-up frames are held to the same limit but counted apart, so loading hitches at the
        // start don't blur the scene's own stalls.
        if (s.warmUp) {
            startStalls += 1;
            longestStart = std::max(longestStart, s.frameMs);
            continue;
        }
        stalls += 1;
        causes[stallCause(s)] += 1;
        if (listed.size() < 8) listed.push_back(&s);
    }

    std::string text;
    appendf(text,
            "== %s ==\n  FPS srednio %.0f, mediana %.0f, 1%% low %.0f, najgorsza klatka %.1f ms (wrogow srednio %.0f)\n"
            "  Czas klatki [ms]   srednio %.2f  1%% najgorszych %.2f\n"
            "    symulacja        srednio %.2f  1%% najgorszych %.2f\n"
            "    rysowanie CPU    srednio %.2f  1%% najgorszych %.2f\n"
            "    czekanie na GPU  srednio %.2f  1%% najgorszych %.2f\n"
            "  Alokacje pamieci na klatke: srednio %.0f, 1%% najwiecej %.0f\n",
            kPerfSceneNames[t.scene], perSecond(f.mean), perSecond(f.median), perSecond(f.worstShare), f.maximum,
            averageEnemies, f.mean, f.worstShare, si.mean, si.worstShare, c.mean, c.worstShare, g.mean, g.worstShare,
            a.mean, a.worstShare);
    // Both 2.0 values repeat kWarmUpSeconds of the scene driver and must change with it.
    appendf(text,
            "  Zaciecia (klatka > %.1f ms): %d w %.0f s (symulacja %d, rysowanie CPU %d, GPU %d, reszta %d)\n"
            "  Start sceny (pierwsze %.0f s): zaciec %d, najdluzsza klatka %.1f ms\n",
            threshold, stalls, t.secondsPerScene - 2.0f, causes[0], causes[1], causes[2], causes[3], 2.0, startStalls,
            longestStart);
    // Looks only at the state when the scene ends, so a hero who left and came back is not noted.
    if (t.scene == 2 && !game.sim.world.inTown) text += "  Uwaga: gracz wyszedl z miasta przed koncem sceny.\n";
    if (!listed.empty()) {
        text += "  Najdluzsze zaciecia:\n";
        for (const PerfSample* s : listed) {
            const float rest = std::max(0.0f, s->frameMs - s->simMs - s->cpuDrawMs - s->gpuWaitMs);
            appendf(text, "    %6.1f ms: symulacja %.1f, rysowanie CPU %.1f, GPU %.1f, reszta %.1f, alokacji %.0f\n",
                    s->frameMs, s->simMs, s->cpuDrawMs, s->gpuWaitMs, rest, s->allocations);
            if (s->slowestZone >= 0)
                appendf(text, "      najdluzej: %s %.1f ms\n", frameZoneName(s->slowestZone), s->slowestZoneMs);
        }
    }
    // The frame count is also the divisor below, so a scene that ended within its warm-up gets no
    // table.
    if (t.sectionTimes && t.countedFrames > 0) {
        text += "  Czesci rysowania (CPU+GPU, ms na klatke):\n";
        const FrameZoneClock& clock = game.frameState.zoneClock;
        for (int z = 0; z < kFrameZoneCount; ++z)
            appendf(text, "    %-34s %6.2f\n", frameZoneName(z), clock.totalMs[z] / static_cast<double>(t.countedFrames));
    }
    text += "\n";
    return text;
}

void TestTools::finishPerfTest() {
    const Settings& settings = game.progress.settings;
    // glGetString can return null, in which case the header shows a question mark.
    const GLubyte* renderer = glGetString(GL_RENDERER);
    std::string text;
    appendf(text,
            "Test wydajnosci (wersja %s), karta: %s\nObraz %dx%d, scena %dx%d. Ustawienia: zestaw %d, rozdzielczosc 3D "
            "%d%%, zasieg widzenia %d, portale %d, trawa %d, czastki %d, bez VSync i limitu klatek\n\n",
            kGameVersion, renderer ? reinterpret_cast<const char*>(renderer) : "?", game.frameState.frameSize.x,
            game.frameState.frameSize.y, game.gpu.post.renderSize.x, game.gpu.post.renderSize.y,
            settings.graphicsPreset, settings.renderScale, settings.viewDistance, settings.portals, settings.grass,
            settings.particles);
    text += perfTest.report;
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    const std::string path = engine::screenshotsDir() + "test_wydajnosci.txt";
    // Mode "w" replaces the previous report; if the file can't be opened, the text on standard
    // output is all that remains.
    if (std::FILE* file = std::fopen(path.c_str(), "w")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    // Also makes perfTestFrame return early from now on.
    game.quitRequest = true;
}

}  // namespace game
