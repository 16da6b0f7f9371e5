#pragma once

// TESSEL_ASSERT(condition, what): an invariant the code relies on, checked in the sanitizer build
// (TESSEL_ASSERTIONS, set with TESSEL_SANITIZE or TESSEL_FUZZ) and compiled out elsewhere, where
// the condition is not even evaluated. A broken invariant is a fault of ours: it names itself on
// stderr and aborts. Mistakes of callers are not asserted; they keep their logged errors.
#if defined(TESSEL_ASSERTIONS) && TESSEL_ASSERTIONS
#define TESSEL_ASSERT(condition, what)  \
    ((condition) ? static_cast<void>(0) \
                 : ::engine::detail::AssertFailed(#condition, what, __FILE__, __LINE__))
#else
#define TESSEL_ASSERT(condition, what) static_cast<void>(sizeof(!(condition)))
#endif

namespace engine::detail {

[[noreturn]] void AssertFailed(const char* condition, const char* what, const char* file, int line);

}  // namespace engine::detail
