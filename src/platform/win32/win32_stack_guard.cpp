// The stack canaries' guard and their failure, in place of libssp's, whose constructor seeds the
// guard through CryptAcquireContextA and so loads the RSA provider: 13 to 23 ms of every start
// under Wine. RtlGenRandom gives random bytes without it; on Windows 2000, which has no
// RtlGenRandom, the provider is asked, as libssp asks. Neither function may carry a canary: the
// guard changes under the first, and the second is what a failed canary calls.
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
  if (seed != 0) __stack_chk_guard = seed;
}

}  // namespace
