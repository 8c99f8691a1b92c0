#pragma once
// The engine's own invariants (hook list indices, routine links, handle slots): checked in the
// debug build, where a break stops the run at once with the place and the reason; compiled out
// in release, where they cost nothing.
#ifndef NDEBUG
#define ENGINE_ASSERTS 1
#else
#define ENGINE_ASSERTS 0
#endif

namespace engine::detail {
[[noreturn]] void AssertFailed(const char* condition, const char* why, const char* file, int line);
}

#if ENGINE_ASSERTS
#define ENGINE_ASSERT(cond, why) \
    ((cond) ? (void)0 : ::engine::detail::AssertFailed(#cond, why, __FILE__, __LINE__))
#else
#define ENGINE_ASSERT(cond, why) ((void)0)
#endif
