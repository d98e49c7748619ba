#pragma once

// Shows the engine's progress reports as one line on standard error, redrawn
// in place and erased when the thinking is done. Installed only when
// standard input, output and error are all terminals.
void InstallProgressLine();
