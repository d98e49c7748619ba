/*
 * Connects the web server to the built-in assets and the shared board. /state and a newly opened
 * /events stream read the current JSON, while later changes are pushed through OnChange.
 */
#include "display/web/board_routes.h"

#include "display/web/page.h"

void AddBoardRoutes(WebServer* server, SharedBoard& shared) {
  for (int i = 0; i < NUM_PAGE_ASSETS; ++i) {
    const PageAsset& asset = PAGE_ASSETS[i];
    AddRoute(server, "GET", asset.Path, [&asset](const HttpRequest&, HttpResponse& response) {
      response.ContentType = asset.ContentType;
      response.Body.assign(asset.Body, asset.Size);
    });
  }
  AddRoute(server, "GET", "/state", [&shared](const HttpRequest&, HttpResponse& response) {
    int version = 0;
    response.ContentType = "application/json";
    response.Body = ReadBoardJson(shared, version);
  });
  // The callbacks hold shared by reference, so it must outlive the server's use of them.
  AddEventStream(server, "/events", [&shared] {
    int version = 0;
    return ReadBoardJson(shared, version);
  });
  std::lock_guard<std::mutex> lock(shared.Mutex);
  shared.OnChange = [server](const std::string& json) { PushState(server, "/events", json); };
}
