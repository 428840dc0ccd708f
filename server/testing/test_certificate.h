#pragma once
// A certificate made at test time: a self-signed P-256 certificate for "localhost" and 127.0.0.1,
// valid for a day, written as PEM files (the certificate also serves as its own CA file).
#include <filesystem>

namespace server::testing {

struct TestCertificate {
    std::filesystem::path certificateFile;
    std::filesystem::path keyFile;
};

// False when OpenSSL cannot make or write it.
bool makeTestCertificate(const std::filesystem::path& folder, TestCertificate& out);

}  // namespace server::testing
