// Pirrel: the video-port listener service. Takes no arguments; exits 0 when
// its last running client releases it, -1 when its RPC set-up fails.
#include <cstdio>

#include "PirrelService.h"

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // the output usually goes to a file
  return pirrel::RunService();
}
