// Ostrel: the USB-hub listener service. Takes no arguments; exits 0 when its
// last running client releases it, -1 when its RPC set-up fails.
#include <cstdio>

#include "OstrelService.h"

int main() {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // the output usually goes to a file
  return ostrel::RunService();
}
