#include <cstdio>

#include "base/support.h"
#include "config/options.h"
#include "console/main_loop.h"
#include "console/program_init.h"
#include "display_link/link.h"
#include "engine/evaluate.h"
#include "engine/weights.h"

int main(int argc, char** argv) {
  // Every line reaches the terminal (or a pipe) at once.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  EvalCount = 0;
  CommandLineOption options[NUM_OPTIONS];
  WeightSet levelWeights{};
  ProgramInit(argc, argv, options, levelWeights);

  if (options[OPTION_HELP].SetFlag == 1) {
    PrintCommandLineHelp(argc > 0 && argv[0] != nullptr ? argv[0] : "tessaly");
    ExitProgram(0);
  }

  if (GlobCfg.Gui != 0) {
    if (SocketOpen(GlobCfg.GuiSocket) != 0) {
      std::printf("Connection to GUI could not be established!\nGUI is disabled!\n");
      GlobCfg.Gui = 0;
    } else {
      std::printf("Connection to GUI successfully established!\n");
    }
  }

  MainControl(levelWeights);
  ExitProgram(0);
}
