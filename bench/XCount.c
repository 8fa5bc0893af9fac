/* Preloaded into a process (LD_PRELOAD), counts the X requests it sends and the round trips
 * it blocks on (a reply waited for that had not come yet) into a file that XCOUNT_FILE names:
 * two unsigned 64-bit counters, requests then round trips, read by the benchmark while the
 * process runs. Calls that libxcb makes of itself are counted once. Requests go out through
 * xcb's request calls (Qt) or, written into Xlib's own buffer, through xcb_writev, which says
 * how many it carries. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

typedef struct xcb_connection_t xcb_connection_t;
typedef struct xcb_generic_error_t xcb_generic_error_t;
typedef struct xcb_protocol_request_t xcb_protocol_request_t;

enum { kRequests, kRoundTrips };

static __thread int depth;

static volatile uint64_t* Counters(void) {
    static volatile uint64_t* counters;
    static int opened;
    if (!opened) {
        opened = 1;
        const char* path = getenv("XCOUNT_FILE");
        const int fd = path ? open(path, O_RDWR | O_CREAT, 0600) : -1;
        if (fd >= 0 && ftruncate(fd, 4096) == 0) {
            void* map = mmap(NULL, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            counters = map == MAP_FAILED ? NULL : map;
        }
        if (fd >= 0)
            close(fd);
    }
    return counters;
}

static void Count(int which) {
    volatile uint64_t* counters = Counters();
    if (counters && depth == 0)
        __atomic_add_fetch(&counters[which], 1, __ATOMIC_RELAXED);
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

uint64_t xcb_send_request_with_fds64(xcb_connection_t* c, int flags, struct iovec* vector,
                                     const xcb_protocol_request_t* request, unsigned int fds,
                                     int* fd) {
    Count(kRequests);
    ++depth;
    const uint64_t sequence = REAL(xcb_send_request_with_fds64)(c, flags, vector, request, fds, fd);
    --depth;
    return sequence;
}

unsigned int xcb_send_request_with_fds(xcb_connection_t* c, int flags, struct iovec* vector,
                                       const xcb_protocol_request_t* request, unsigned int fds,
                                       int* fd) {
    Count(kRequests);
    ++depth;
    const unsigned int sequence =
        REAL(xcb_send_request_with_fds)(c, flags, vector, request, fds, fd);
    --depth;
    return sequence;
}

uint64_t xcb_send_request64(xcb_connection_t* c, int flags, struct iovec* vector,
                            const xcb_protocol_request_t* request) {
    Count(kRequests);
    ++depth;
    const uint64_t sequence = REAL(xcb_send_request64)(c, flags, vector, request);
    --depth;
    return sequence;
}

unsigned int xcb_send_request(xcb_connection_t* c, int flags, struct iovec* vector,
                              const xcb_protocol_request_t* request) {
    Count(kRequests);
    ++depth;
    const unsigned int sequence = REAL(xcb_send_request)(c, flags, vector, request);
    --depth;
    return sequence;
}

int xcb_writev(xcb_connection_t* c, struct iovec* vector, int count, uint64_t requests) {
    volatile uint64_t* counters = Counters();
    if (counters && depth == 0)
        __atomic_add_fetch(&counters[kRequests], requests, __ATOMIC_RELAXED);
    ++depth;
    const int written = REAL(xcb_writev)(c, vector, count, requests);
    --depth;
    return written;
}

int xcb_poll_for_reply64(xcb_connection_t* c, uint64_t sequence, void** reply,
                         xcb_generic_error_t** error);

/* A reply already read is handed over at once; only one still to come is a round trip. */
void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t sequence, xcb_generic_error_t** e) {
    if (depth == 0) {
        void* reply = NULL;
        xcb_generic_error_t* error = NULL;
        ++depth;
        const int there = xcb_poll_for_reply64(c, sequence, &reply, &error);
        --depth;
        if (there) {
            if (e) {
                *e = error;
            } else {
                free(error);
            }
            return reply;
        }
        Count(kRoundTrips);
    }
    ++depth;
    void* reply = REAL(xcb_wait_for_reply64)(c, sequence, e);
    --depth;
    return reply;
}

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int sequence, xcb_generic_error_t** e) {
    return xcb_wait_for_reply64(c, sequence, e);
}

typedef struct {
    unsigned int sequence;
} xcb_void_cookie_t;

/* A checked request's error is waited for as a reply is. */
xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie) {
    Count(kRoundTrips);
    ++depth;
    xcb_generic_error_t* error = REAL(xcb_request_check)(c, cookie);
    --depth;
    return error;
}
