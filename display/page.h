#pragma once

#include <string>

// The board page and its script and style sheet, built into the program so
// that the display needs no files and no network.
struct PageAsset {
  const char* Path;  // exact request path
  const char* ContentType;
  const char* Body;
};

// The asset served at this exact path, or nullptr. Paths are compared as
// whole strings and never reach the file system.
const PageAsset* FindPageAsset(const std::string& path);
