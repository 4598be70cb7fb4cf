// Loaded with LD_PRELOAD: fsync and fdatasync as on a slow disk (a busy
// spinning disk, a network home folder), each waiting PLIX_FSYNC_DELAY_MS
// milliseconds (200 when unset) before the real call.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static void Delay(void) {
  const char* value = getenv("PLIX_FSYNC_DELAY_MS");
  const long ms = value ? atol(value) : 200;
  struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0) {
  }
}

int fsync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  Delay();
  return real(fd);
}

int fdatasync(int fd) {
  static int (*real)(int);
  if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  Delay();
  return real(fd);
}
