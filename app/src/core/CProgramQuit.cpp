#include "core/CProgramQuit.h"

#include <atomic>

namespace {
std::atomic<bool> g_quitting{false};
}

void CProgramQuit::mark() { g_quitting.store(true, std::memory_order_release); }

bool CProgramQuit::isQuitting() { return g_quitting.load(std::memory_order_acquire); }

void CProgramQuit::resetForTest() { g_quitting.store(false, std::memory_order_release); }
