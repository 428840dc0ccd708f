// The version request and the archive download with its checks.
#include "game/updater/update_requests.h"

#include <algorithm>
#include <mutex>

#include <unistd.h>

#include "game/updater/sha256.h"
#include "game/updater/update_files.h"
#include "game/updater/update_http.h"
#include "game/updater/updater.h"
#include "game/updater/version_document.h"

namespace game {
namespace {

// Asks the server which version it offers, then brings the installer archive to disk and decides
// whether it may be used. downloadInstaller first refreshes the record through fetchVersionInfo,
// then streams the archive through DownloadSink, which writes, hashes and counts each piece, and
// lets downloadError judge the totals. The record is shared with the game thread, so its text and
// numbers are copied in or out under the mutex, which is not held while a request runs.
constexpr std::size_t kDocumentLimit = 65536;  // a document this long counts as a broken answer

std::string serverOf(UpdaterShared& record) {
    std::lock_guard<std::mutex> lock(record.mutex);
    return record.server;
}

void setError(UpdaterShared& record, const std::string& error) {
    std::lock_guard<std::mutex> lock(record.mutex);
    record.lastError = error;
}

}  // namespace

std::int64_t downloadLimit(std::int64_t expectedSize) {
    // A size of 5,000,000 allows just that many bytes; 0 or less allows the full 1,073,741,824.
    return expectedSize > 0 ? std::min(expectedSize, kMaxArchiveBytes) : kMaxArchiveBytes;
}

// bytes never passes the limit, so the subtraction below cannot go negative. With a limit of
// 5,000,000 and 4,990,000 bytes taken, a piece of 10,000 still fits and one of 10,001 is refused
// whole.
bool DownloadSink::take(const char* data, std::size_t n, std::int64_t contentLength) {
    // Nothing past the size the download may have reaches the disk: the transfer stops there.
    if (static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(downloadLimit(expectedSize) - bytes)) {
        overSize = true;
        return false;
    }
    std::size_t left = n;
    const char* p = data;
    while (left > 0) {
        // write may take only part of the piece, so the loop goes on from where it stopped.
        const ssize_t w = ::write(file, p, left);
        if (w <= 0) {
            writeOk = false;
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    // Hashed and counted only once the whole piece is written, so the hash and bytes describe the
    // same data.
    hash.update(data, n);
    bytes += static_cast<std::int64_t>(n);
    // The answer's own length comes first; with neither length known, progress stays where it is.
    const std::int64_t total = contentLength > 0 ? contentLength : expectedSize;
    if (total > 0 && record != nullptr)
        record->progress.store(std::min(static_cast<float>(double(bytes) / double(total)), 1.0f));
    return true;
}

bool fetchVersionInfo(UpdaterShared& record) {
    std::string body;
    std::int64_t contentLength = 0;
    int status = httpGet(serverOf(record), "/api/wersja", 8000, contentLength,
                         [&body](const char* data, std::size_t n, std::int64_t) {
                             body.append(data, n);
                             return body.size() < kDocumentLimit;
                         });
    if (status == 200 && body.size() >= kDocumentLimit) status = 0;
    VersionDocument document;
    std::string error;
    // Parsed into a local document without the lock, so the record gets its four fields together
    // or keeps the old ones.
    const bool ok = readVersionDocument(status, body, document, error);
    std::lock_guard<std::mutex> lock(record.mutex);
    if (!ok) {
        record.lastError = error;
        return false;
    }
    record.version = document.version;
    record.sha256 = document.sha256;
    record.size = document.size;
    record.build = document.build;
    return true;
}

std::string downloadError(int result, bool writeOk, std::int64_t bytes, std::int64_t expectedSize,
                          const std::string& expectedHash, const std::string& computedHash) {
    // A transfer that broke also has a wrong size and hash, so it is tested first to give the
    // error that names the cause.
    if (result != 200 || !writeOk) return "pobieranie przerwane (kod " + std::to_string(result) + ")";
    if (bytes < kMinimumArchiveBytes) return "pobrany plik jest za maly (" + std::to_string(bytes) + " B)";
    if (expectedSize >= 1 && expectedSize != bytes) return "zly rozmiar pliku";
    if (!expectedHash.empty() && expectedHash != computedHash) return "zla suma kontrolna SHA-256";
    return std::string();
}

std::string downloadInstaller(UpdaterShared& record) {
    // fetchVersionInfo has already set lastError here.
    if (!fetchVersionInfo(record)) return std::string();
    std::string expectedHash;
    std::int64_t expectedSize = 0;
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        expectedHash = record.sha256;
        expectedSize = record.size;
    }
    // What is downloaded here gets run: never without a hash to check it against.
    if (expectedHash.empty()) {
        setError(record, "serwer nie podal sumy SHA-256 instalatora");
        return std::string();
    }
    const std::string folder = updateFolder();
    const std::string path = folder + "Quillmark_Instalator.zip";
    DownloadSink sink;
    // Without a folder the path would be a bare file name in the current directory, so no file is
    // created.
    sink.file = folder.empty() ? -1 : createPrivateFile(path, 0600);
    if (sink.file < 0) {
        setError(record, "nie moge zapisac pliku w folderze tymczasowym");
        return std::string();
    }
    sink.expectedSize = expectedSize;
    sink.record = &record;
    std::int64_t contentLength = 0;
    const int result = httpGet(serverOf(record), "/pobierz", 30000, contentLength,
                               [&sink](const char* data, std::size_t n, std::int64_t length) {
                                   return sink.take(data, n, length);
                               });
    // close can report a write that failed late, so its result counts before the archive is
    // judged.
    if (::close(sink.file) != 0) sink.writeOk = false;
    const std::string computed = sink.hash.finishHex();
    // The overrun is tested first: a stopped transfer makes httpGet return 0, which downloadError
    // would report as an interrupted download.
    const std::string error = sink.overSize ? std::string("zly rozmiar pliku")
                                            : downloadError(result, sink.writeOk, sink.bytes, expectedSize,
                                                            expectedHash, computed);
    if (!error.empty()) {
        ::unlink(path.c_str());
        setError(record, error);
        return std::string();
    }
    record.progress.store(1.0f);
    return path;
}

}  // namespace game
