// The lines a test's windows write about the messages they get, taken by the
// test to compare. Windows on a UI thread write while the test thread takes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class MessageLog {
public:
    void Add(const std::string& line);
    // The lines written since the last take, oldest first; the log is left empty.
    std::vector<std::string> Take();

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};
