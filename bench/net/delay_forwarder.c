/*
** delay_forwarder.c - a network path of a practice's length between two TUN devices: every
** packet read from one device is written to the other a fixed time later, in each direction,
** in the order it came. The benchmarks put the database server behind it (one device in a
** network namespace of its own) because the machines' kernel has no queueing discipline that
** delays packets.
**
**   delay_forwarder OUTER NETNS INNER DELAY_US [READY_FILE]
**
** OUTER is a persistent TUN device of the current network namespace, INNER one of the network
** namespace NETNS (a name under /run/netns); both must exist (ip tuntap add ... mode tun) and
** carry no packet information header. DELAY_US is the one-way delay in microseconds (0: at
** once). READY_FILE, when given, is created once both devices are attached, so a script can
** wait for the path to carry packets. Runs until SIGINT or SIGTERM. A native Linux program,
** built with the machine's own compiler (scripts/latency.sh); needs root.
*/
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

enum { kMaxPacket = 65536 };

/* A packet waiting for its time. */
struct packet {
  struct packet* next;
  int64_t due;    /* CLOCK_MONOTONIC, nanoseconds */
  ssize_t length;
  unsigned char data[];
};

/* One direction: packets read from `from`, written in order to `to` when due. */
struct direction {
  int from, to;
  struct packet *head, *tail;
  long queued, dropped;
};

static volatile sig_atomic_t stopping;
static void Stop(int signo) {
  (void)signo;
  stopping = 1;
}

static int64_t NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

/* Attaches to the persistent TUN device `name` of the current namespace; -1 on failure. */
static int Attach(const char* name) {
  int fd = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    perror("delay_forwarder: /dev/net/tun");
    return -1;
  }
  struct ifreq ifr;
  memset(&ifr, 0, sizeof ifr);
  ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
  if (strlen(name) >= sizeof ifr.ifr_name) {
    fprintf(stderr, "delay_forwarder: device name too long: %s\n", name);
    close(fd);
    return -1;
  }
  strcpy(ifr.ifr_name, name);
  if (ioctl(fd, TUNSETIFF, &ifr) < 0) {
    fprintf(stderr, "delay_forwarder: cannot attach to %s: %s\n", name, strerror(errno));
    close(fd);
    return -1;
  }
  return fd;
}

/* Attaches to `device` inside the network namespace `netns`, then returns to the namespace
** the program started in (a TUN file stays bound to the namespace it was attached in). */
static int AttachInside(const char* netns, const char* device) {
  char path[256];
  snprintf(path, sizeof path, "/run/netns/%s", netns);
  int here = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  int there = open(path, O_RDONLY | O_CLOEXEC);
  if (here < 0 || there < 0) {
    fprintf(stderr, "delay_forwarder: cannot open network namespace %s: %s\n", netns,
            strerror(errno));
    return -1;
  }
  if (setns(there, CLONE_NEWNET) < 0) {
    fprintf(stderr, "delay_forwarder: cannot enter %s: %s\n", netns, strerror(errno));
    return -1;
  }
  int fd = Attach(device);
  if (setns(here, CLONE_NEWNET) < 0) {
    perror("delay_forwarder: cannot return to the first namespace");
    return -1;
  }
  close(here);
  close(there);
  return fd;
}

/* Reads every packet `d->from` has, queueing each `delay` ns ahead (written at once when 0).
** Returns -1 on a device error. */
static int Receive(struct direction* d, int64_t delay) {
  static unsigned char buffer[kMaxPacket];
  for (;;) {
    ssize_t n = read(d->from, buffer, sizeof buffer);
    if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
    if (n == 0) return 0;
    if (delay == 0 && !d->head) {
      if (write(d->to, buffer, (size_t)n) < 0 && errno != EAGAIN) ++d->dropped;
      continue;
    }
    struct packet* p = malloc(sizeof *p + (size_t)n);
    if (!p) {
      ++d->dropped; /* as a full link would */
      continue;
    }
    p->next = NULL;
    p->due = NowNs() + delay;
    p->length = n;
    memcpy(p->data, buffer, (size_t)n);
    if (d->tail)
      d->tail->next = p;
    else
      d->head = p;
    d->tail = p;
    ++d->queued;
  }
}

/* Writes the packets that are due; returns the time the next is due, or -1 for none. */
static int64_t Release(struct direction* d, int64_t now) {
  while (d->head && d->head->due <= now) {
    struct packet* p = d->head;
    if (write(d->to, p->data, (size_t)p->length) < 0 && errno != EAGAIN) ++d->dropped;
    d->head = p->next;
    if (!d->head) d->tail = NULL;
    free(p);
  }
  return d->head ? d->head->due : -1;
}

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    fprintf(stderr, "usage: delay_forwarder OUTER NETNS INNER DELAY_US [READY_FILE]\n");
    return 2;
  }
  char* end;
  long delayUs = strtol(argv[4], &end, 10);
  if (*end || delayUs < 0 || delayUs > 10000000) {
    fprintf(stderr, "delay_forwarder: DELAY_US must be 0 to 10000000: %s\n", argv[4]);
    return 2;
  }
  const int64_t delay = (int64_t)delayUs * 1000;
  /* Timers to the microsecond: the default slack of 50 us would lengthen every hold; and a
  ** real-time priority, or on a loaded machine a packet waits for the scheduler's next tick
  ** (1 ms holds measured 2.5 ms each way at a load of 100 without it). */
  prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
  struct sched_param priority = {.sched_priority = 20};
  if (sched_setscheduler(0, SCHED_FIFO, &priority) < 0)
    fprintf(stderr, "delay_forwarder: no real-time priority (%s): holds may run long\n",
            strerror(errno));
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = Stop;
  sigaction(SIGINT, &sa, NULL);
  sigaction(SIGTERM, &sa, NULL);

  int outer = Attach(argv[1]);
  int inner = outer < 0 ? -1 : AttachInside(argv[2], argv[3]);
  if (outer < 0 || inner < 0) return 1;
  if (argc == 6) {
    FILE* ready = fopen(argv[5], "w");
    if (!ready) {
      perror("delay_forwarder: the ready file");
      return 1;
    }
    fprintf(ready, "%ld\n", (long)getpid());
    fclose(ready);
  }

  struct direction way[2] = {{outer, inner, NULL, NULL, 0, 0}, {inner, outer, NULL, NULL, 0, 0}};
  struct pollfd fds[2] = {{outer, POLLIN, 0}, {inner, POLLIN, 0}};
  while (!stopping) {
    const int64_t now = NowNs();
    int64_t next = -1;
    for (int i = 0; i < 2; ++i) {
      const int64_t due = Release(&way[i], now);
      if (due >= 0 && (next < 0 || due < next)) next = due;
    }
    struct timespec wait, *timeout = NULL;
    if (next >= 0) {
      const int64_t left = next > now ? next - now : 0;
      wait.tv_sec = left / 1000000000;
      wait.tv_nsec = left % 1000000000;
      timeout = &wait;
    }
    const int ready = ppoll(fds, 2, timeout, NULL);
    if (ready < 0) {
      if (errno == EINTR) continue;
      perror("delay_forwarder: poll");
      return 1;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
        fprintf(stderr, "delay_forwarder: device %s failed\n", i ? argv[3] : argv[1]);
        return 1;
      }
      if ((fds[i].revents & POLLIN) && Receive(&way[i], delay) < 0) {
        fprintf(stderr, "delay_forwarder: reading %s: %s\n", i ? argv[3] : argv[1],
                strerror(errno));
        return 1;
      }
    }
  }
  fprintf(stderr, "delay_forwarder: stopped; %ld and %ld packets held, %ld and %ld dropped\n",
          way[0].queued, way[1].queued, way[0].dropped, way[1].dropped);
  return 0;
}
