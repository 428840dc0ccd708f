#pragma once
// The autotest log of one test game's tools, kept in an anonymous temporary file and read back as its
// lines without the "[mm:ss] " clock prefix.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/autotest/test_tools.h"

namespace autotestsupport {

class LogLines {
public:
    explicit LogLines(game::TestTools& tools) : tools_(tools) { tools_.autotest.log = std::tmpfile(); }
    ~LogLines() {
        if (tools_.autotest.log != nullptr) std::fclose(tools_.autotest.log);
        tools_.autotest.log = nullptr;
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    // Every line written so far.
    std::vector<std::string> all() const {
        std::vector<std::string> lines;
        std::FILE* f = tools_.autotest.log;
        if (f == nullptr) return lines;
        std::fflush(f);
        std::rewind(f);
        char buffer[2048];
        while (std::fgets(buffer, sizeof buffer, f) != nullptr) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            const std::size_t cut = line.find("] ");
            lines.push_back(cut == std::string::npos ? line : line.substr(cut + 2));
        }
        std::fseek(f, 0, SEEK_END);
        return lines;
    }
    // The lines that begin with prefix.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : all())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : all())
            if (l == line) return true;
        return false;
    }

private:
    game::TestTools& tools_;
};

}  // namespace autotestsupport
