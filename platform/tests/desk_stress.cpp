// Helper process for the desk concurrency test.
//   desk_stress add <count>    adds 1 to /counter <count> times, one edit each
//   desk_stress read <count>   loads the desk <count> times; exits 1 on a torn read
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/desk.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  const int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    std::string error;
    if (mode == "add") {
      const bool ok = platform::editDesk(
          [](platform::Json& desk) {
            desk["counter"] = desk.value("counter", 0) + 1;
            return true;
          },
          &error);
      if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
    } else {
      auto desk = platform::loadDesk(&error);
      if (!desk || !desk->contains("padding")) {
        std::fprintf(stderr, "torn read: %s\n", error.c_str());
        return 1;
      }
    }
  }
  return 0;
}
