// The leak check at exit must survive a dynamic thread-local block that lands 16 bytes past a page start.
// GCC 12's sanitizer runtime takes such a block for one with the header glibc dropped in 2.25 and reads a wild
// range from the words before it; the leak check then dies scanning it ("Tracer caught signal 11"). Which block
// lands there depends on the order of allocations, so on which Qt plugins a machine has. The test puts one there
// on purpose and passes only when the sanitizer stage's options keep the check alive.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  void* module = dlopen(argv[1], RTLD_NOW);
  if (!module) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 2;
  }
  auto touch = reinterpret_cast<long* (*)()>(dlsym(module, "touchDynamicTls"));
  if (!touch) return 2;
  // Fill the allocator's 16-byte class up to the last chunk of a page (each chunk has a 16-byte header), so the
  // loader's 16-byte block for the module is the first chunk of the next page. They are kept, so they are no leak.
  static void* kept[100000];
  bool lastOfPage = false;
  for (void*& block : kept) {
    block = std::malloc(16);
    if (reinterpret_cast<std::uintptr_t>(block) % 4096 == 4096 - 16) {
      lastOfPage = true;
      break;
    }
  }
  const auto offset = reinterpret_cast<std::uintptr_t>(touch()) % 4096;
  // Anywhere else the test would prove nothing: say so rather than pass.
  if (!lastOfPage || offset != 16) {
    std::fprintf(stderr, "the thread-local block is at %lu past a page start, not 16\n",
                 static_cast<unsigned long>(offset));
    return 1;
  }
  return 0;
}
