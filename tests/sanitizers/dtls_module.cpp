// A module with thread-local storage of its own, loaded at run time as Qt loads its plugins: a thread's first
// use of it makes the loader allocate a small block for it on the heap.
thread_local long values[2];

extern "C" long* touchDynamicTls() { return values; }
