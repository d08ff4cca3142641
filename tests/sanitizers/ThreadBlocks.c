// Exits while many threads hold a dynamic TLS block, so that the leak check
// at exit scans them all. Up to clang 16 the runtime's __tls_get_addr hook
// takes a block that happens to start 16 bytes into a page for a pre-2.25
// glibc one and reads a bogus range before it: the leak checker's tracer dies
// ("Tracer caught signal 11") in about one block in 64. With this many threads
// that is every run, unless the asan runs' options turn the hook off.
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void (*touch)(void);
static atomic_int touched;

static void* Hold(void* arg) {
  (void)arg;
  touch();
  atomic_fetch_add(&touched, 1);
  for (;;) pause();
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s LIBRARY\n", argv[0]);
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW);
  if (!lib) {
    fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 2;
  }
  touch = (void (*)(void))dlsym(lib, "TouchThreadBlock");
  if (!touch) {
    fprintf(stderr, "%s has no TouchThreadBlock\n", argv[1]);
    return 2;
  }
  touch();
  int started = 0;
  for (; started < 256; ++started) {
    pthread_t t;
    if (pthread_create(&t, NULL, Hold, NULL) != 0) break;
  }
  if (started < 64) {
    fprintf(stderr, "only %d threads started\n", started);
    return 2;
  }
  const struct timespec tick = {0, 1000000};
  while (atomic_load(&touched) < started) nanosleep(&tick, NULL);
  printf("%d threads hold a thread-local block\n", started);
  exit(0);
}
