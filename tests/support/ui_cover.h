#pragma once
// What lies over one window of a probed frame: the windows drawn after it (Dear ImGui keeps its
// windows in the order it draws them, back to front) that meet it, their lines that run over it,
// and the lines drawn over everything. A window nothing covers is seen whole.
#include <string>
#include <vector>

#include "support/ui_probe.h"

namespace testsupport {

// Each thing over the window of that index, described for a failure message.
inline std::vector<std::string> coversOf(const UiProbe& probe, int index) {
    std::vector<std::string> covers;
    if (index < 0 || index >= static_cast<int>(probe.windows.size())) return covers;
    const UiRect& under = probe.windows[static_cast<std::size_t>(index)].rect;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < probe.windows.size(); ++i) {
        const ProbeWindow& w = probe.windows[i];
        if (w.rect.overlaps(under)) covers.push_back("the window " + w.name + " " + rectText(w.rect));
    }
    for (const ProbeText& t : probe.texts) {
        // The background's lines and those of windows drawn before lie under it.
        if (t.owner == kBackgroundList || (t.owner >= 0 && t.owner <= index) || !t.rect.overlaps(under)) continue;
        const std::string owner =
            t.owner == kForegroundList ? "drawn over everything" : "of " + probe.windows[std::size_t(t.owner)].name;
        covers.push_back("a line " + rectText(t.rect) + " " + owner);
    }
    return covers;
}

}  // namespace testsupport
