// The stack canaries' guard and their failure, in place of libssp's, whose constructor seeds the
// guard through CryptAcquireContextA and so loads the RSA provider: 13 to 23 ms of every start
// under Wine. RtlGenRandom gives random bytes without it; on Windows 2000, which has no
// RtlGenRandom, the provider is asked, as libssp asks; where neither answers, the guard is still
// neither 0 nor the same from one start to the next. None of these functions may carry a canary:
// the guard changes under the seeding, and the failure is what a failed canary calls.
#include "platform/win32/win32_native.h"

namespace {

// RtlGenRandom, which Windows 2000 does not have.
using GenRandom = BOOLEAN(WINAPI*)(void*, ULONG);

}  // namespace

extern "C" {
std::uintptr_t __stack_chk_guard = 0;

[[noreturn]] __attribute__((no_stack_protector)) void __stack_chk_fail() {
  // What a failed security cookie ends a Windows program with.
  ::TerminateProcess(::GetCurrentProcess(), 0xC0000409);  // STATUS_STACK_BUFFER_OVERRUN
  __builtin_trap();
}
}

namespace {

// Where neither source answers, what tells one start of the program from another, as Windows'
// own security cookie is seeded: the time, the counter, the process and thread and where the stack
// lies (which address space layout randomisation moves). Odd, so never 0.
__attribute__((no_stack_protector)) std::uintptr_t StartMarks() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  LARGE_INTEGER counter{};
  ::QueryPerformanceCounter(&counter);
  const std::uintptr_t marks = now.dwLowDateTime ^ now.dwHighDateTime ^ counter.LowPart ^
                               counter.HighPart ^ ::GetCurrentProcessId() ^
                               (::GetCurrentThreadId() << 16) ^ ::GetTickCount() ^
                               reinterpret_cast<std::uintptr_t>(&now);
  return marks | 1;
}

__attribute__((constructor, no_stack_protector)) void SeedStackGuard() {
  std::uintptr_t seed = 0;
  const auto genRandom = platform::LoadSystemProc<GenRandom>("advapi32.dll", "SystemFunction036");
  if (!genRandom || !genRandom(&seed, sizeof seed)) {
    HCRYPTPROV provider = 0;
    if (::CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL,
                               CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
      ::CryptGenRandom(provider, sizeof seed, reinterpret_cast<BYTE*>(&seed));
      ::CryptReleaseContext(provider, 0);
    }
  }
  __stack_chk_guard = seed != 0 ? seed : StartMarks();
}

}  // namespace
