// The stand-alone update check.
#include "game/updater/update_check_cli.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <mutex>

#include <unistd.h>

#include "game/core/game_version.h"
#include "game/updater/installer.h"
#include "game/updater/update_files.h"
#include "game/updater/update_requests.h"
#include "game/updater/updater.h"
#include "game/updater/version_document.h"

namespace game {

// Each step runs only if the one before it succeeded, and every failure is reported and turns the
// result to 1. The report is gathered in memory because it goes out twice.
int runUpdateCheckCli(bool download, const std::string& server) {
    // Built piece by piece: the report is a handful of lines.
    std::string report;
    // The views are copied into the report before the call returns, so temporary strings may be
    // passed as parts.
    const auto line = [&report](std::initializer_list<std::string_view> parts) {
        for (const std::string_view part : parts) report.append(part);
        report.push_back('\n');
    };
    line({"Ta wersja: ", gameVersion()});
    // A record of its own, which no running game sees.
    UpdaterShared record;
    // The server must be set before fetchVersionInfo, which gets nothing but the record.
    record.server = server;
    line({"Zainstalowana instalatorem: ", isInstalledCopy() ? "tak" : "nie"});
    int result = 0;
    if (!fetchVersionInfo(record)) {
        line({"Sprawdzenie: BLAD, ", record.lastError});
        result = 1;
    } else {
        // A build number below 1 is left out of the line altogether.
        const std::string build = record.build >= 1 ? " build " + std::to_string(record.build) : std::string();
        const std::string size = std::to_string(record.size);
        line({"Najnowsza na stronie: ", record.version, build, " (", size, " B, sha256 ", record.sha256, ")"});
        // Being up to date is not a failure: the result stays 0 either way.
        line({"Nowsza od tej: ", isNewerVersion(record.version) ? "tak" : "nie"});
        if (download) {
            // An empty path means failure, with the reason in lastError. The download is attempted
            // even when the offered version is not newer.
            const std::string archive = downloadInstaller(record);
            if (archive.empty()) {
                line({"Pobieranie: BLAD, ", record.lastError});
                result = 1;
            } else {
                line({"Pobieranie: OK, suma SHA-256 zgodna"});
                // Unpacking is tested by really writing the installer to disk; it is deleted just
                // below, and the archive goes whether or not unpacking worked.
                const std::string installer = extractInstaller(record, archive);
                if (!installer.empty()) {
                    line({"Rozpakowanie: OK, instalator gotowy"});
                    ::unlink(installer.c_str());
                } else {
                    line({"Rozpakowanie: BLAD, ", record.lastError});
                    result = 1;
                }
                ::unlink(archive.c_str());
            }
        }
    }
    // The file is an extra: when the folder is unknown or cannot be written to, the report still
    // reaches the standard output and the exit code is unchanged.
    const std::string folder = exeFolder();
    if (!folder.empty()) {
        // Opening with "wb" replaces the report of an earlier run.
        if (std::FILE* f = std::fopen((folder + "aktualizacja_test.txt").c_str(), "wb")) {
            std::fwrite(report.data(), 1, report.size(), f);
            std::fclose(f);
        }
    }
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
    return result;
}

}  // namespace game
