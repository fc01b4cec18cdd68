/*
 * Turns script text into a list of steps, then drives the headless display with them. ParseScript
 * reads the whole text first and gives up at the first line it can't read, so nothing is played
 * from a script with a bad line. PlayScript then runs the steps in order and stops at the first
 * that fails, leaving the effects of earlier steps in place. Buttons are looked up only when their
 * step plays, so a step can press a button in a window that an earlier step opened.
 */
#include "host/window/Script.h"

#include "platform/core/Sjis.h"
#include "platform/display/Headless.h"
#include "platform/toolkit/Afx.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr unsigned kWaitStep = 10; // the clock moves in steps, so each timer fires in its turn

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 0x7F become where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The rest of the line after the command word, without the blanks around it.
std::string RestOf(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    const auto first = rest.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // The carriage return is cut at the end as well, so a script with CRLF line ends types "1200"
    // and not "1200\r".
    return rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
}

// Peels modifiers off the front, one '+' at a time: "ctrl+shift+Tab" puts VK_CONTROL, then
// VK_SHIFT in step.with and leaves "Tab" for ParseKey. An unknown modifier or key name makes it
// return false.
bool ParseKeyStep(const std::string& written, ScriptStep& step) {
    std::string rest = written;
    for (;;) {
        const auto plus = rest.find('+');
        // A '+' at the very end separates nothing, so the loop stops and ParseKey gets the rest
        // with the '+' in it; "ctrl+" is thus refused.
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        const std::string modifier = Lower(rest.substr(0, plus));
        if (modifier == "shift") {
            step.with.push_back(VK_SHIFT);
        } else if (modifier == "ctrl" || modifier == "control") {
            step.with.push_back(VK_CONTROL);
        } else if (modifier == "alt") {
            step.with.push_back(VK_MENU);
        } else {
            return false;
        }
        rest = rest.substr(plus + 1);
    }
    step.key = ParseKey(rest);
    return step.key != 0;
}

// The front visible, enabled button whose text is sjis, searched window by window.
HWND FindButton(HWND window, const std::string& sjis) {
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // A hidden child is passed over together with everything inside it.
        if (!::IsWindowVisible(child)) continue;
        char cls[32] = {};
        char text[256] = {};
        ::GetClassName(child, cls, sizeof cls);
        ::GetWindowText(child, text, sizeof text);
        // The text buffer holds 255 bytes and the terminator, so a button with a longer caption
        // can't match its full text.
        if (Lower(cls) == "button" && sjis == text && ::IsWindowEnabled(child)) return child;
        if (HWND inside = FindButton(child, sjis)) return inside;
    }
    return nullptr;
}

// Takes the caption in Shift-JIS, the encoding it is compared in; the walk starts at the topmost
// window and goes down the Z order.
HWND FindButtonOnScreen(const std::string& sjis) {
    for (HWND top = ::FindWindow(nullptr, nullptr); top; top = ::GetWindow(top, GW_HWNDNEXT)) {
        // A disabled top-level window, such as the owner of an open modal dialog, takes no clicks,
        // so its buttons don't count.
        if (!::IsWindowVisible(top) || !::IsWindowEnabled(top)) continue;
        if (HWND button = FindButton(top, sjis)) return button;
    }
    return nullptr;
}

} // namespace

int ParseKey(const std::string& name) {
    struct Named {
        const char* name;
        int key;
    };
    // A table, four names a line.
    // clang-format off
    static const Named kKeys[] = {
        {"return", VK_RETURN}, {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
        {"tab", VK_TAB},       {"back", VK_BACK},    {"backspace", VK_BACK}, {"delete", VK_DELETE},
        {"insert", VK_INSERT}, {"space", VK_SPACE},  {"left", VK_LEFT},      {"right", VK_RIGHT},
        {"up", VK_UP},         {"down", VK_DOWN},    {"home", VK_HOME},      {"end", VK_END},
        {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT}, {"prior", VK_PRIOR},   {"next", VK_NEXT},
        // The context-menu key, by its Windows and its SDL names.
        {"apps", VK_APPS},     {"menu", VK_APPS},    {"application", VK_APPS},
    };
    // clang-format on
    const std::string lower = Lower(name);
    for (const Named& k : kKeys) {
        if (lower == k.name) return k.key;
    }
    // The virtual keys of letters and digits equal their uppercase ASCII codes, so "a" gives 0x41.
    // A lone "f" ends here as the letter, before the function keys are tried.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
        return std::toupper(static_cast<unsigned char>(name[0]));
    if (lower.size() >= 2 && lower.size() <= 3 && lower[0] == 'f') {
        int n = 0;
        for (std::size_t i = 1; i < lower.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(lower[i]))) return 0;
            n = n * 10 + (lower[i] - '0');
        }
        // The VK_F codes are consecutive: "f5" gives VK_F1 + 4. "f0" and "f13" fall through to 0.
        if (n >= 1 && n <= 12) return VK_F1 + n - 1;
    }
    return 0;
}

std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error) {
    std::vector<ScriptStep> steps;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message matches the line in the
    // script.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        // Only a '#' that starts the first word makes a comment; "text #1" types "#1".
        if (command.empty() || command[0] == '#') continue;
        ScriptStep step;
        step.line = number;
        const std::string word = Lower(command);
        bool ok = true;
        if (word == "click" || word == "rclick" || word == "dclick") {
            step.kind = word == "click"    ? ScriptStep::Kind::Click
                        : word == "rclick" ? ScriptStep::Kind::RightClick
                                           : ScriptStep::Kind::DoubleClick;
            std::string tail;
            // Reading a further word must fail, so "click 10 20 30" and "click 10 20.5" are both
            // refused.
            ok = static_cast<bool>(in >> step.x >> step.y) && !(in >> tail);
        } else if (word == "move") {
            step.kind = ScriptStep::Kind::Move;
            std::string tail;
            ok = static_cast<bool>(in >> step.x >> step.y) && !(in >> tail);
        } else if (word == "button" || word == "text") {
            step.kind = word == "button" ? ScriptStep::Kind::Button : ScriptStep::Kind::Text;
            step.text = RestOf(in);
            ok = !step.text.empty() && platform::IsWellFormedUtf8(step.text);
        } else if (word == "key") {
            step.kind = ScriptStep::Kind::Key;
            ok = ParseKeyStep(RestOf(in), step);
        } else if (word == "wait") {
            step.kind = ScriptStep::Kind::Wait;
            long long ms = -1;
            std::string tail;
            // Accepts 0 up to 3600000 ms, one hour. The cast below may also run on a refused
            // value, but that step is dropped before it reaches the list.
            ok = static_cast<bool>(in >> ms) && ms >= 0 && ms <= 3600000 && !(in >> tail);
            step.milliseconds = static_cast<unsigned>(ms);
        } else {
            error = "script line " + std::to_string(number) + ": unknown step '" + command + "'";
            return std::nullopt;
        }
        if (!ok) {
            error = "script line " + std::to_string(number) + ": cannot read '" + line + "'";
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

bool PlayScript(const std::vector<ScriptStep>& steps, std::string& error) {
    namespace headless = platform::headless;
    for (const ScriptStep& step : steps) {
        switch (step.kind) {
        case ScriptStep::Kind::Click:
            headless::Click(step.x, step.y);
            break;
        case ScriptStep::Kind::RightClick:
            headless::Click(step.x, step.y, 1);
            break;
        case ScriptStep::Kind::DoubleClick:
            headless::DoubleClick(step.x, step.y);
            break;
        case ScriptStep::Kind::Move:
            headless::MoveMouse(step.x, step.y);
            break;
        case ScriptStep::Kind::Button: {
            // Script texts are UTF-8 while window captions are compared as Shift-JIS, hence the
            // conversion.
            HWND button = FindButtonOnScreen(platform::Utf8ToSjis(step.text));
            if (!button) {
                error = "script line " + std::to_string(step.line) + ": no button '" + step.text +
                        "' on the screen";
                return false;
            }
            RECT r{};
            ::GetWindowRect(button, &r);
            // The click goes to the button's centre in screen coordinates, through the same call
            // as a scripted click.
            headless::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            break;
        }
        case ScriptStep::Kind::Key:
            for (int modifier : step.with) headless::KeyDown(modifier);
            headless::PressKey(step.key);
            // Modifiers are released in reverse order, so none stays held for the next step.
            for (auto it = step.with.rbegin(); it != step.with.rend(); ++it) headless::KeyUp(*it);
            break;
        case ScriptStep::Kind::Text:
            headless::TypeText(step.text.c_str());
            break;
        case ScriptStep::Kind::Wait:
            // A wait of 25 moves the clock by 10, 10 and 5. Going idle after each part lets work
            // set off by one timer finish before the clock moves again.
            for (unsigned passed = 0; passed < step.milliseconds; passed += kWaitStep) {
                headless::Advance(std::min(kWaitStep, step.milliseconds - passed));
                headless::WaitForIdle();
            }
            break;
        }
        // Without this the next step could act before the windows have handled this one, for
        // example look for a button not made yet.
        headless::WaitForIdle();
    }
    return true;
}
