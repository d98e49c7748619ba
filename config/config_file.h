#pragma once

#include <string>

// Reads and applies the configuration file. A missing file only warns; a
// faulty line ends the program with exit status 1.
void ReadConfigFile(const std::string& path);
// Applies one line; 0 when applied or ignored, 1 when faulty (the message,
// if any, is already on standard error). Changes GlobCfg only on 0.
int ProcessConfigLine(const std::string& line);
