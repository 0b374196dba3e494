// A GTK module that holds the toolkit's start-up until a test lets it go: gtk_init loads it (GTK_MODULES names
// it by its path), makes the file "<FIFO>.held" and waits for one line on the FIFO that QUORVANE_TEST_TOOLKIT_HOLD
// names. The variable is removed, so the processes started later (WebKit's) are not held.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

void gtk_module_init(int* argc, char*** argv) {
  (void)argc;
  (void)argv;
  const char* fifo = getenv("QUORVANE_TEST_TOOLKIT_HOLD");
  if (fifo == NULL) return;
  char held[4096];
  snprintf(held, sizeof held, "%s.held", fifo);
  const int marker = open(held, O_CREAT | O_WRONLY, 0600);
  if (marker >= 0) close(marker);
  const int fd = open(fifo, O_RDONLY);
  unsetenv("QUORVANE_TEST_TOOLKIT_HOLD");
  if (fd < 0) return;
  char byte;
  while (read(fd, &byte, 1) == 1 && byte != '\n') {
  }
  close(fd);
}
