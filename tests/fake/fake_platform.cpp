// The recording platform's core: its making, the program's thread and the hand-over between it
// and the test's, and the call log.
#include "fake/fake_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "fake/call_text.h"

namespace fake {

namespace {

// A thread that has ended its process stays here for good: nothing of the program may run again.
[[noreturn]] void ParkForever() {
  static auto* lot = new std::pair<std::mutex, std::condition_variable>;
  std::unique_lock lock(lot->first);
  for (;;) lot->second.wait(lock);
}

}  // namespace

FakePlatform::FakePlatform() {
  desktop_ = AddWindow({.className = "#32769"}, true);
  taskbar_ = AddWindow({.className = "Shell_TrayWnd"}, true);
  gdi_.stockPen = AddObject({.kind = GdiObject::Kind::Pen, .stock = true});
  gdi_.stockBrush = AddObject({.kind = GdiObject::Kind::Brush, .stock = true, .color = 0xFFFFFF});
  gdi_.stockFont =
      AddObject({.kind = GdiObject::Kind::Font, .stock = true, .font = {"System", -16}});
  gdi_.stockBitmap = AddObject({.kind = GdiObject::Kind::Bitmap,
                                .stock = true,
                                .bitmap = {1, 1, std::vector<std::uint32_t>(1)}});
}

FakePlatform::~FakePlatform() {
  if (!program_.joinable()) return;
  if (exitedByReturn_) {
    program_.join();
    return;
  }
  // A program that ended its process is parked already. One that waits for an event is woken to
  // park, and the double goes only once it has let go of the double's state: until then it reads
  // the turn and the mutex it woke on.
  {
    std::unique_lock lock(mutex_);
    if (!exitCode_) {
      abandoned_ = true;
      turn_ = Turn::Program;
      turnChanged_.notify_all();
      turnChanged_.wait(lock, [this] { return parked_; });
    }
  }
  program_.detach();  // parked for good
}

// --- Running the program ---

void FakePlatform::Start(std::function<int(platform::Platform&)> programMain) {
  program_ = std::thread([this, programMain] {
    {
      std::unique_lock lock(mutex_);
      turnChanged_.wait(lock, [this] { return turn_ == Turn::Program; });
    }
    int code = programMain(*this);
    exitedByReturn_ = true;
    Finish(code);
  });
  Settle();
}

void FakePlatform::Settle() {
  std::unique_lock lock(mutex_);
  if (exitCode_) return;
  turn_ = Turn::Program;
  turnChanged_.notify_all();
  if (!turnChanged_.wait_for(lock, std::chrono::seconds(30),
                             [this] { return turn_ == Turn::Test; })) {
    ADD_FAILURE() << "the program neither waited for an event nor ended within 30 s";
    std::abort();
  }
}

void FakePlatform::Idle(const char* where) {
  std::unique_lock lock(mutex_);
  waitingIn_ = where;
  turn_ = Turn::Test;
  turnChanged_.notify_all();
  turnChanged_.wait(lock, [this] { return turn_ == Turn::Program; });
  if (abandoned_) {
    parked_ = true;
    turnChanged_.notify_all();
    lock.unlock();
    ParkForever();
  }
}

void FakePlatform::Finish(int exitCode) {
  std::lock_guard lock(mutex_);
  exitCode_ = exitCode;
  waitingIn_.clear();
  turn_ = Turn::Test;
  turnChanged_.notify_all();
}

void FakePlatform::ExitProcess(std::uint32_t exitCode) {
  Record(Call("ExitProcess", exitCode));
  Finish(static_cast<int>(exitCode));
  ParkForever();
}

// --- What happened ---

void FakePlatform::Record(std::string call) { calls_.push_back(std::move(call)); }

bool FakePlatform::Fails(const std::string& call) {
  Record(call);
  return Scripted(failingCalls, call);
}

bool FakePlatform::Scripted(std::map<std::string, Failing>& calls, const std::string& call) {
  for (auto& [prefix, failing] : calls) {
    if (!call.starts_with(prefix)) continue;
    if (failing.successes > 0) {
      --failing.successes;
    } else if (failing.failures > 0) {
      --failing.failures;
      return true;
    }
  }
  return false;
}

std::vector<std::string> FakePlatform::CallsTo(
    std::initializer_list<std::string_view> names) const {
  std::vector<std::string> matching;
  for (const std::string& call : calls_) {
    for (std::string_view name : names) {
      if (call.starts_with(std::string(name) + "(")) matching.push_back(call);
    }
  }
  return matching;
}

}  // namespace fake
