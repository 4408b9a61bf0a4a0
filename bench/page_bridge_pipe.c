/* The floor of the page-level bridge benchmark: the same lines through a pipe to cat and back,
 * with no parsing, no bridge and no page. Prints one JSON object:
 * {"echoUs": microseconds per sequential round trip of a request line,
 *  "linesPerSecond": event lines per second through the pipe}.
 * Usage: page-bridge-pipe <round trips> <lines> <line size> */
#include <pthread.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

/* A small call's request line, as the bridge writes it. */
static const char REQUEST[] =
    "{\"action\":\"reply\",\"context\":{},\"id\":1000,\"params\":{\"result\":1}}\n";

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, data, size);
    if (written <= 0) exit(1);
    data += written;
    size -= (size_t)written;
  }
}

static void read_exactly(int fd, char* buffer, size_t size) {
  while (size > 0) {
    ssize_t got = read(fd, buffer, size);
    if (got <= 0) exit(1);
    buffer += got;
    size -= (size_t)got;
  }
}

struct Writer {
  int fd;
  const char* line;
  size_t size;
  long count;
};

static void* write_lines(void* data) {
  struct Writer* writer = data;
  for (long i = 0; i < writer->count; ++i) write_all(writer->fd, writer->line, writer->size);
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s <round trips> <lines> <line size>\n", argv[0]);
    return 2;
  }
  const long trips = atol(argv[1]);
  const long lines = atol(argv[2]);
  const size_t line_size = (size_t)atol(argv[3]);

  int to_cat[2];
  int from_cat[2];
  if (pipe(to_cat) != 0 || pipe(from_cat) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_cat[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_cat[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, to_cat[1]);
  posix_spawn_file_actions_addclose(&actions, from_cat[0]);
  char* cat_argv[] = {"cat", NULL};
  pid_t cat;
  if (posix_spawnp(&cat, "cat", &actions, NULL, cat_argv, environ) != 0) return 1;
  close(to_cat[0]);
  close(from_cat[1]);

  char reply[sizeof REQUEST];
  const double trips_start = now();
  for (long i = 0; i < trips; ++i) {
    write_all(to_cat[1], REQUEST, sizeof REQUEST - 1);
    read_exactly(from_cat[0], reply, sizeof REQUEST - 1);
  }
  const double echo_us = (now() - trips_start) * 1e6 / (double)trips;

  char* line = malloc(line_size);
  memset(line, 'x', line_size);
  line[line_size - 1] = '\n';
  char* buffer = malloc(65536);
  struct Writer writer = {to_cat[1], line, line_size, lines};
  pthread_t thread;
  const double lines_start = now();
  if (pthread_create(&thread, NULL, write_lines, &writer) != 0) return 1;
  long seen = 0;
  while (seen < lines) {
    ssize_t got = read(from_cat[0], buffer, 65536);
    if (got <= 0) return 1;
    for (ssize_t i = 0; i < got; ++i) seen += buffer[i] == '\n';
  }
  const double lines_per_second = (double)lines / (now() - lines_start);
  pthread_join(thread, NULL);

  close(to_cat[1]);
  waitpid(cat, NULL, 0);
  printf("{\"echoUs\": %.3f, \"linesPerSecond\": %.1f}\n", echo_us, lines_per_second);
  return 0;
}
