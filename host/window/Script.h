// The little scripts of quillion's headless mode: what a user does, one step a
// line, played on the headless display before the desktop is written as a PNG.
//
//     # open the tool and type 1200 into the first cell
//     button おこづかい帳
//     click 200 100
//     text 1200
//     key Return
//     wait 500
//
// Steps: click / rclick / dclick X Y (screen pixels); move X Y (the pointer comes
// to rest there, as for a tooltip); button TEXT (the visible
// button showing TEXT, the front one first); key NAME (see ParseKey), with
// shift+, ctrl+ or alt+ before it; text TEXT (typed as an input method commits
// it); wait MS (the platform clock moves on). Texts are UTF-8; '#' begins a comment.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ScriptStep {
    enum class Kind { Click, RightClick, DoubleClick, Move, Button, Key, Text, Wait };
    Kind kind = Kind::Wait;
    int x = 0, y = 0;      // clicks, moves
    int key = 0;           // Key: the virtual key
    std::vector<int> with; // Key: modifier keys held down around it
    std::string text;      // Button, Text: UTF-8
    unsigned milliseconds = 0;
    int line = 0; // where it stands in the script, for messages
};

// The steps of a script, or nothing with error naming the line at fault.
std::optional<std::vector<ScriptStep>> ParseScript(const std::string& text, std::string& error);

// A key name as a virtual key: Return Escape Tab Back Delete Insert Space Left Right
// Up Down Home End PageUp PageDown F1..F12, a letter A..Z or a digit 0..9. 0 when unknown.
int ParseKey(const std::string& name);

// Plays the steps on the headless display, waiting for every thread to go idle
// after each. False with error when a step cannot be done (a button not there).
bool PlayScript(const std::vector<ScriptStep>& steps, std::string& error);
