#pragma once

#include <string>

// The longest configuration line, its line feed included.
constexpr int CONFIG_LINE_MAX_CHARS = 200;

// Reads and applies the configuration file, line by line in file order. A
// missing or unreadable file only warns and leaves GlobCfg as it was; a
// faulty or overlong line ends the program with exit status 1.
void ReadConfigFile(const std::string& path);

// Applies one line as read, possibly with its line end. Returns 0 when the
// line was applied or ignored (blank, comment), 1 when it was faulty; the
// message, if any, is then already on standard error. Changes GlobCfg only
// when it returns 0.
int ProcessConfigLine(const std::string& line);
