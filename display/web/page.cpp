/*
 * Looks up a built-in asset by scanning the generated table.
 */
#include "display/web/page.h"

const PageAsset* FindPageAsset(const std::string& path) {
  for (int i = 0; i < NUM_PAGE_ASSETS; ++i) {
    if (path == PAGE_ASSETS[i].Path) return &PAGE_ASSETS[i];
  }
  return nullptr;
}
