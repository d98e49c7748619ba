#pragma once

// tessaly --protocol: reads the settings as the console does (defaults,
// configuration file, options other than --protocol), then answers commands
// on standard input until quit or the end of the input. Only replies reach
// standard output. Returns the exit status.
int RunProtocol(int argc, char** argv);
