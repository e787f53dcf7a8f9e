#pragma once
// Whether the program is quitting. It is marked once the main event loop has
// been asked to end (the window's close button, a termination signal, the
// self update) and stays marked for the rest of the run. Long waits and
// background jobs give up when it is set, so that a quit ends the program at
// once whatever is under way.
//
// Thread: mark on any thread; isQuitting from any thread.

class CProgramQuit {
 public:
  static void mark();
  static bool isQuitting();
  // Back to running, for a test that has quit an event loop and goes on.
  static void resetForTest();
};
