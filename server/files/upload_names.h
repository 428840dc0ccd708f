#pragma once
// The only names an upload may carry, and the file names the server keeps them under. A telemetry
// report travels as its run key (16 lowercase hexadecimal digits), a replay copy as "p" followed by
// the run key. Nothing else reaches a path: the stored name is built from a name that passed the
// check, and every other name is refused.
#include <string>
#include <string_view>

namespace server {

enum class UploadKind { None, Report, Replay };

UploadKind uploadKindOf(std::string_view name);

// The file an accepted name is stored under in its kind's folder: the name and ".json" or ".qvr".
// Empty for a name that is not accepted.
std::string storedFileName(std::string_view name);

// The upload name of a stored file name (the reverse of storedFileName), or empty when the file
// name is none the server would make.
std::string uploadNameOfFile(std::string_view fileName);

}  // namespace server
