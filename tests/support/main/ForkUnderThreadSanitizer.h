#pragma once

// Included by the test mains only, once per test program.
//
// QProcess starts its child as vfork does: clone() with CLONE_VM | CLONE_VFORK, the child running on
// the parent's memory until it executes the program. The thread sanitizer's clone() wrapper takes
// every clone for a fork: it runs the child's after-fork bookkeeping in the child, which with
// CLONE_VM is the parent's own thread state, and the parent's after it. The starting thread is then
// left with its sanitizer interceptors switched off for good (a count taken down twice): from then
// on its locks and the ends of its thread waits are not seen, and everything it did under a lock
// is reported as a race against the other threads that take the same lock. (That is what the
// PostgreSQL cases showed: the test server is started through QProcess on the window's thread.)
// The sanitizer makes vfork() a plain fork for this reason; a vfork-like clone is made one here
// too, before the sanitizer's wrapper sees it. Qt runs the same child code after a plain fork
// when its system has no vfork-like clone.
#if defined(__SANITIZE_THREAD__)

#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...) noexcept
{
    va_list rest;
    va_start(rest, arg);
    auto *parentTid = va_arg(rest, pid_t *);
    auto *tls = va_arg(rest, void *);
    auto *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    constexpr int vforkLike = CLONE_VM | CLONE_VFORK;
    if ((flags & vforkLike) == vforkLike)
        flags &= ~vforkLike;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}

#endif
