#pragma once

// The coroutine support types, from <coroutine> where the standard library has it, else from the
// <experimental/coroutine> of older libc++ releases (the web toolchain's), which the compiler
// accepts for C++20 coroutines as well.
#if __has_include(<coroutine>)
#include <coroutine>
namespace pp::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace pp::coro
#else
#include <experimental/coroutine>
namespace pp::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace pp::coro
#endif
