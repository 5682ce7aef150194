// The application manager's answer to a second start's install address. The instance channel's
// thread posts the request with an id and waits here; the manager answers from its event thread
// before it acts on the request, so the second start hears what really becomes of its address:
// taken (the manager installs it now), busy (an install is under way, its screens stay) or
// refused. A request whose answer does not come in time is withdrawn, and the manager, told so
// when it answers late, leaves it alone.
#pragma once

#include <cstdint>

namespace mivo::host {

constexpr int32_t kInstallAnswerMillis = 10000;

// The answers, shared with com.mivo.ams.AmsRequests.
enum InstallAnswer : int32_t { kInstallRefused = 0, kInstallTaken = 1, kInstallBusy = 2 };
constexpr int32_t kInstallUnanswered = -1;

// A new request waiting for its answer: its id (never 0).
int32_t OpenInstallRequest();
// Waits up to timeout_ms for the request's answer; kInstallUnanswered when none came (the
// request is withdrawn then). The request is closed either way.
int32_t AwaitInstallAnswer(int32_t id, int32_t timeout_ms);
// The manager's answer; false when nobody waits for it (withdrawn, or an unknown id), and the
// manager must then not act on the request.
bool AnswerInstallRequest(int32_t id, int32_t answer);
// Withdraws every request still waiting (the process ends): its waiter returns kInstallUnanswered
// at once, and a late answer is told nobody waits.
void WithdrawInstallRequests();

}  // namespace mivo::host
