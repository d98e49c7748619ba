#include <cstdio>

#include "base/support.h"
#include "config/options.h"
#include "console/main_loop.h"
#include "console/program_init.h"

int main(int argc, char** argv) {
  // Every line reaches the terminal (or a pipe) at once.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  CommandLineOption options[NUM_OPTIONS];
  ProgramInit(argc, argv, options);

  if (options[OPTION_HELP].SetFlag == 1) {
    PrintCommandLineHelp(argc > 0 && argv[0] != nullptr ? argv[0] : "tessaly");
    ExitProgram(0);
  }

  MainControl();
  ExitProgram(0);
}
