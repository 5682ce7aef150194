#include "host/install_hand_over.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "host/console.h"
#include "host/install_answer.h"
#include "host/install_staging.h"
#include "platform/instance.h"

namespace mivo::host {
namespace {

struct HandOver {
  std::string address;
  PostedInstall posted;
  bool staged;         // false: the file could not be staged, nothing was posted
  std::string reason;  // why it could not be staged
};

std::mutex g_mu;
std::condition_variable g_more;
std::deque<HandOver> g_waiting;  // posted, in the order handed, their answers not yet awaited
std::thread g_thread;
bool g_ending = false;

// An address the manager did not take: its sender (a window message, a file dropped on the
// window) has no answer channel, and the manager's screens show nothing of an address they never
// took, so the user reads why on the terminal (and hands it over again once the install is done).
void ReportRefusal(const std::string& address, const std::string& reason) {
  TellUser("the manager did not take " + address + " to install" + (reason.empty() ? "" : ": ") + reason);
}

void HandOverMain() {
  std::unique_lock<std::mutex> lock(g_mu);
  for (;;) {
    g_more.wait(lock, [] { return g_ending || !g_waiting.empty(); });
    if (g_waiting.empty()) return;  // ending, and every answer reported
    HandOver h = std::move(g_waiting.front());
    g_waiting.pop_front();
    lock.unlock();
    platform::InstanceAnswer answer = platform::InstanceAnswer::kRefused;
    std::string reason = h.reason;
    if (h.staged) answer = AwaitInstallAddressAnswer(h.posted, &reason);
    if (answer != platform::InstanceAnswer::kTaken) ReportRefusal(h.address, reason);
    lock.lock();
  }
}

}  // namespace

void HandOverInstallAddress(const std::string& address) {
  HandOver h{address, {}, false, {}};
  // Posted here and now, so that addresses reach the manager in the order they were handed.
  h.staged = PostInstallAddress(address, &h.posted, &h.reason);
  std::lock_guard<std::mutex> lock(g_mu);
  g_waiting.push_back(std::move(h));
  if (!g_thread.joinable()) {
    g_ending = false;
    g_thread = std::thread(&HandOverMain);
  }
  g_more.notify_one();
}

void EndInstallHandOvers() {
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (!g_thread.joinable()) return;
    g_ending = true;
    g_more.notify_one();
  }
  // The VM has ended: no answer comes any more, and the thread reports the rest at once.
  WithdrawInstallRequests();
  g_thread.join();
  std::lock_guard<std::mutex> lock(g_mu);
  g_thread = std::thread();
}

}  // namespace mivo::host
