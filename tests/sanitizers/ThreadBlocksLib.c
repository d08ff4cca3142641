// A library loaded at run time with 48 bytes of thread-local data: each
// thread's copy is a small heap block that __tls_get_addr hands out, the way
// the GL driver's thread-locals are handed out in a windowed test.
#include <stdlib.h>

static __thread void* held[6];

// The block also holds the only pointer to a heap allocation: the leak check
// must still find it reachable, through the thread's TLS.
void TouchThreadBlock(void) {
  if (!held[0]) held[0] = malloc(100);
}
