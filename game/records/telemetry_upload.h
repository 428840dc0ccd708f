#pragma once
// The folder listing of the telemetry upload.
#include <string>
#include <vector>

#include <SDL3/SDL_filesystem.h>

namespace game {

// Largest files the upload sends; a larger one is deleted unsent.
inline constexpr std::size_t kTelemetryReportMaxBytes = 1500000;
inline constexpr std::size_t kTelemetryReplayMaxBytes = 12000000;
inline constexpr std::size_t kTelemetryChunkBytes = 3600;
inline constexpr std::size_t kTelemetryFilesKept = 40;

// Directory-listing callback: userdata is a std::vector<std::string> that collects the names of
// reports ("*.json", more than 5 characters) and replay copies ("*.qvr", more than 4).
SDL_EnumerationResult onTelemetryDirEntry(void* names, const char* folder, const char* entry);

// The name a file travels under: its name without ".json" or ".qvr".
std::string telemetryUploadName(const std::string& fileName);

}  // namespace game
