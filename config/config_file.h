#pragma once

#include <string>

// The longest configuration line, its line feed included.
constexpr int CONFIG_LINE_MAX_CHARS = 200;

// The file that start-up reads when no -config option names one, the way
// programs on a desktop system look for theirs: name (tessaly.cfg) in the
// working directory when it is there; else tessaly/<name> under
// $XDG_CONFIG_HOME, or under $HOME/.config when that variable is unset, empty
// or not an absolute path, when that file is there; else name again, whose
// absence ReadConfigFile reports as always.
std::string FindConfigFile(const std::string& name);

// Reads and applies the configuration file, line by line in file order. A
// missing or unreadable file only warns and leaves GlobCfg as it was; a
// faulty or overlong line ends the program with exit status 1.
void ReadConfigFile(const std::string& path);

// Applies one line as read, possibly with its line end. Returns 0 when the
// line was applied or ignored (blank, comment), 1 when it was faulty; the
// message, if any, is then already on standard error. Changes GlobCfg only
// when it returns 0.
int ProcessConfigLine(const std::string& line);
