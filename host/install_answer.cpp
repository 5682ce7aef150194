#include "host/install_answer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace mivo::host {
namespace {

constexpr int32_t kPending = -2;
static_assert(kInstallUnanswered != kPending, "a withdrawn request is no longer pending");

std::mutex g_mu;
std::condition_variable g_answered;
std::map<int32_t, int32_t> g_requests;  // id -> answer, kPending until it comes
int32_t g_last_id = 0;

}  // namespace

int32_t OpenInstallRequest() {
  std::lock_guard<std::mutex> lock(g_mu);
  if (++g_last_id <= 0) g_last_id = 1;
  g_requests[g_last_id] = kPending;
  return g_last_id;
}

int32_t AwaitInstallAnswer(int32_t id, int32_t timeout_ms) {
  std::unique_lock<std::mutex> lock(g_mu);
  g_answered.wait_for(lock, std::chrono::milliseconds(timeout_ms), [id] {
    auto it = g_requests.find(id);
    return it == g_requests.end() || it->second != kPending;
  });
  auto it = g_requests.find(id);
  int32_t answer = it == g_requests.end() || it->second == kPending ? kInstallUnanswered : it->second;
  if (it != g_requests.end()) g_requests.erase(it);
  return answer;
}

bool AnswerInstallRequest(int32_t id, int32_t answer) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = g_requests.find(id);
  if (it == g_requests.end() || it->second != kPending) return false;
  it->second = answer;
  g_answered.notify_all();
  return true;
}

void WithdrawInstallRequests() {
  std::lock_guard<std::mutex> lock(g_mu);
  for (auto& request : g_requests) {
    if (request.second == kPending) request.second = kInstallUnanswered;
  }
  g_answered.notify_all();
}

}  // namespace mivo::host
