// The exit statuses of quillion's commands, the three grep uses. Which of them a
// command returns when is said beside the command.
#pragma once

constexpr int kExitDone = 0;    // done; for the search, lines found
constexpr int kExitNotDone = 1; // nothing found, or not done
constexpr int kExitError = 2;   // a mistake in what was asked, or an error that stopped the command
