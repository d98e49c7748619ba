#pragma once

#include <cstddef>
#include <string>

// The board page and its script, style sheet and icon, built into the
// program from the files in display/page/ so that the display needs no
// files and no network.
struct PageAsset {
  const char* Path;  // exact request path
  const char* ContentType;
  const char* Body;  // Size bytes, followed by a zero byte
  size_t Size;
};

// The table the build generates from display/page/ (embed_page.cmake).
extern const PageAsset PAGE_ASSETS[];
extern const int NUM_PAGE_ASSETS;

// The asset served at this exact path, or nullptr. Paths are compared as
// whole strings and never reach the file system.
const PageAsset* FindPageAsset(const std::string& path);
