#pragma once

// Whether a phase may spread its work over threads of its own, or keeps to
// the calling thread. A phase that cannot start a thread keeps to the
// calling thread too, with the same result.
enum class Threads { kOne, kSeveral };
