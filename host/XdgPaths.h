// Where a person's files live on a free desktop: the base folders of the XDG rules
// and the home folder they fall back to.
#pragma once

#include <string>

// $HOME when it is an absolute path, else the home folder the password database
// gives this user; empty when neither is known.
std::string HomeFolder();

// The base folder the environment variable names when it is an absolute path (the
// rules ignore a relative or empty one), else belowHome inside the home folder;
// without a trailing separator. Empty when no home folder is known either.
//   XdgBaseFolder("XDG_CONFIG_HOME", ".config")
std::string XdgBaseFolder(const char* variable, const char* belowHome);
