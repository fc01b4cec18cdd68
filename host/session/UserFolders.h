// The user's folders as the XDG base-directory rules name them, and the key under
// which the host keeps things of one data folder (its recovered books, its window
// claim). A relative XDG_* value is ignored, as the rules say.
#pragma once

#include <string>

// $HOME when absolute, else the password database's home; empty when neither is known.
std::string HomeFolder();

// $XDG_DATA_HOME, $XDG_CONFIG_HOME, $XDG_STATE_HOME when absolute, else ~/.local/share,
// ~/.config, ~/.local/state; no trailing slash. Empty when no home is known either.
std::string XdgDataHome();
std::string XdgConfigHome();
std::string XdgStateHome();
// $XDG_RUNTIME_DIR when absolute (no trailing slash); empty otherwise: the rules give
// it no default, the caller picks its own fallback.
std::string XdgRuntimeDir();

// Makes the folder and every missing folder above it, each 0700 whatever the
// umask: the XDG rules want the user's folders private, and these hold money
// records. Folders already there are left as they are. True when path is a
// folder (following links) afterwards.
bool MakePrivateFolders(const std::string& path);

// A key for a data folder that stays the same from run to run and for every way of
// spelling the folder (DIR, DIR/, a link to DIR): FNV-1a 64 of its real path, as 16
// hex digits. A folder that is not there is keyed by as much of it as resolves.
std::string DataFolderKey(const std::string& folder);
