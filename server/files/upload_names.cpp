/*
 * Converts between upload names and stored file names, with uploadKindOf as the check both
 * directions rest on. storedFileName adds an extension only to a name that passed.
 * uploadNameOfFile strips an extension and accepts the rest only when storedFileName rebuilds the
 * same file name.
 */
#include "server/files/upload_names.h"

#include <algorithm>

namespace server {

namespace {

constexpr std::size_t kRunKeyDigits = 16;
constexpr char kReplayPrefix = 'p';
constexpr std::string_view kReportExtension = ".json";
constexpr std::string_view kReplayExtension = ".qvr";

bool isRunKey(std::string_view text) {
    return text.size() == kRunKeyDigits && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

UploadKind uploadKindOf(std::string_view name) {
    if (isRunKey(name)) return UploadKind::Report;
    if (!name.empty() && name.front() == kReplayPrefix && isRunKey(name.substr(1))) return UploadKind::Replay;
    return UploadKind::None;
}

std::string storedFileName(std::string_view name) {
    switch (uploadKindOf(name)) {
        case UploadKind::Report: return std::string(name) + std::string(kReportExtension);
        case UploadKind::Replay: return std::string(name) + std::string(kReplayExtension);
        case UploadKind::None: break;
    }
    return {};
}

std::string uploadNameOfFile(std::string_view fileName) {
    for (std::string_view extension : {kReportExtension, kReplayExtension}) {
        if (fileName.size() <= extension.size() || !fileName.ends_with(extension)) continue;
        const std::string_view name = fileName.substr(0, fileName.size() - extension.size());
        // Rebuilding catches a wrong pairing: "p" and 16 digits with ".json" strips to a replay
        // name, which is stored as ".qvr", so the file is refused.
        if (storedFileName(name) == fileName) return std::string(name);
    }
    return {};
}

}  // namespace server
