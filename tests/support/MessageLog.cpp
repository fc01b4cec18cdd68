#include "tests/support/MessageLog.h"

void MessageLog::Add(const std::string& line) {
    std::lock_guard lock(m_lock);
    m_lines.push_back(line);
}

std::vector<std::string> MessageLog::Take() {
    std::lock_guard lock(m_lock);
    std::vector<std::string> lines;
    lines.swap(m_lines);
    return lines;
}
