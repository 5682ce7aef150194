#include "host/manager_screen.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host/vm_loop.h"

namespace mivo::host {
namespace {

// The life whose splash is up (lives count from 1), 0 for none.
std::atomic<uint32_t> g_splash_life{0};

std::mutex g_suite_mu;  // guards g_suite_name
std::string g_suite_name;

}  // namespace

void SetRunningSuiteName(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_suite_mu);
  g_suite_name = name;
}

std::string RunningSuiteName() {
  std::lock_guard<std::mutex> lock(g_suite_mu);
  return g_suite_name;
}

void SetSplashShown(bool shown) { g_splash_life = shown ? OPL_event_lifeCount() : 0; }

bool SplashShown() {
  uint32_t life = g_splash_life.load();
  return life != 0 && life == OPL_event_lifeCount();
}

}  // namespace mivo::host
