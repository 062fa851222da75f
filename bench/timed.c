/* Runs a command once and prints "wall_seconds peak_kib cpu_seconds exit_status" of it alone.
 * The clock runs from just before fork to wait4's return, so no wrapper's own start is counted
 * (as /usr/bin/time's is around a shell clock); peak memory and cpu come from the child's rusage.
 * The child's standard output goes to /dev/null, its standard error to FILE when given.
 * Usage: timed [--stderr FILE] COMMAND [ARG...] */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Seconds(struct timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; }

int main(int argc, char **argv) {
  const char *stderr_path = NULL;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--stderr") == 0) {
    stderr_path = argv[2];
    first = 3;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: timed [--stderr FILE] COMMAND [ARG...]\n");
    return 2;
  }
  struct timespec start, stop;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    return 2;
  }
  if (pid == 0) {
    int out = open("/dev/null", O_WRONLY);
    int err = stderr_path ? open(stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : 2;
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    execvp(argv[first], argv + first);
    _exit(127);
  }
  int status = 0;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) < 0) {
    perror("wait4");
    return 2;
  }
  clock_gettime(CLOCK_MONOTONIC, &stop);
  double wall = (double)(stop.tv_sec - start.tv_sec) + (double)(stop.tv_nsec - start.tv_nsec) / 1e9;
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  printf("%.6f %ld %.3f %d\n", wall, usage.ru_maxrss, Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
         code);
  return 0;
}
