// Preloaded into 32-bit x86 Linux programs (Wine's 32-bit loader) that run
// under qemu 7.2's user-mode emulation, where the kernel cannot run them
// itself (scripts/setup-wine32, scripts/wine). It mends two faults of that
// qemu that stop Wine:
//
// 1. mmap with MAP_FIXED_NOREPLACE is taken as a hint: over a taken range
//    qemu maps elsewhere and returns that address instead of failing with
//    EEXIST. Wine reserves its address space so and then misses its shared
//    user data ("failed to map the shared user data: c0000018"). Here such a
//    mapping is undone and the call fails with EEXIST, as the kernel's does.
//
// 2. qemu keeps one descriptor table (GDT) for all threads, so the TLS entry
//    that each new thread's clone writes is shared: a thread that reloads
//    %gs, as every return from a signal handler does, gets the base of the
//    thread created last ("Got unexpected trap -1"). Here each thread gets an
//    LDT entry of its own for %gs as it starts, while the GDT entry still
//    holds its base: threads are created one at a time with signals blocked,
//    and the creator waits until the new thread has its entry.
//    set_thread_area fails with ENOSYS, so that Wine, which would put the
//    TEB's %fs into the same shared table, takes its LDT path instead.
#define _GNU_SOURCE
#include <asm/ldt.h>
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#if !defined(__i386__)
#error "for 32-bit x86 programs only (gcc -m32)"
#endif

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

static void* next(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == NULL) {
        fprintf(stderr, "QemuI386Fixes.c:%d: no %s to forward to\n", __LINE__, name);
        abort();
    }
    return symbol;
}

// --- MAP_FIXED_NOREPLACE ---------------------------------------------------

static void* keptOrRefused(void* asked, void* mapped, size_t length, int flags) {
    if ((flags & MAP_FIXED_NOREPLACE) != 0 && mapped != MAP_FAILED && mapped != asked) {
        munmap(mapped, length);
        errno = EEXIST;
        return MAP_FAILED;
    }
    return mapped;
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    static void* (*real)(void*, size_t, int, int, int, off_t);
    if (real == NULL) {
        real = (void* (*)(void*, size_t, int, int, int, off_t))next("mmap");
    }
    return keptOrRefused(address, real(address, length, protection, flags, fd, offset), length,
                         flags);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset) {
    static void* (*real)(void*, size_t, int, int, int, off64_t);
    if (real == NULL) {
        real = (void* (*)(void*, size_t, int, int, int, off64_t))next("mmap64");
    }
    return keptOrRefused(address, real(address, length, protection, flags, fd, offset), length,
                         flags);
}

// --- A %gs of each thread's own ----------------------------------------------

static long (*realSyscall)(long, ...);

long syscall(long number, ...) {
    if (realSyscall == NULL) {
        realSyscall = (long (*)(long, ...))next("syscall");
    }
    if (number == SYS_set_thread_area) {
        errno = ENOSYS;
        return -1;
    }
    // The kernel takes at most six arguments; reading six of fewer passed is
    // what the C library's own syscall does too.
    va_list list;
    va_start(list, number);
    long arguments[6];
    for (int i = 0; i < 6; ++i) {
        arguments[i] = va_arg(list, long);
    }
    va_end(list);
    return realSyscall(number, arguments[0], arguments[1], arguments[2], arguments[3], arguments[4],
                       arguments[5]);
}

// LDT entries are handed out from the top down: Wine allocates its own from
// the bottom up and never comes near these. owner[entry] is the thread that
// uses it, or minus a thread that has ended its work on it but may still run
// on it; 0 is free. Only a thread starting takes an entry, one at a time.
enum { LdtEntries = 8192, LowestOwn = 4096 };
static volatile pid_t owner[LdtEntries];
static pthread_key_t releaseAtExit;

static int threadGone(pid_t thread) {
    return realSyscall(SYS_tgkill, getpid(), thread, 0) != 0 && errno == ESRCH;
}

static int takeEntry(pid_t thread) {
    for (int entry = LdtEntries - 1; entry >= LowestOwn; --entry) {
        const pid_t was = owner[entry];
        if (was == 0 || (was < 0 && threadGone(-was))) {
            owner[entry] = thread;
            return entry;
        }
    }
    fprintf(stderr, "QemuI386Fixes.c:%d: all %d LDT entries for %%gs in use\n", __LINE__,
            LdtEntries - LowestOwn);
    abort();
}

static void release(void* entry) {
    const int index = (int)(long)entry - 1;
    __atomic_store_n(&owner[index], -owner[index], __ATOMIC_RELEASE);
}

static unsigned short gdtSelector; // glibc's %gs, into the shared GDT

static unsigned short currentGs(void) {
    unsigned short selector;
    __asm__ volatile("movw %%gs, %0" : "=r"(selector));
    return selector;
}

static void loadGs(unsigned short selector) {
    __asm__ volatile("movw %w0, %%gs" : : "q"(selector));
}

static unsigned int tlsBase(void) {
    unsigned int base;
    __asm__ volatile("movl %%gs:0, %0" : "=r"(base)); // the TCB points to itself
    return base;
}

static void describe(int syscallNumber, unsigned int entry, unsigned int base) {
    struct user_desc descriptor = {
        .entry_number = entry,
        .base_addr = base,
        .limit = 0xfffff,
        .seg_32bit = 1,
        .contents = 0,
        .read_exec_only = 0,
        .limit_in_pages = 1,
        .seg_not_present = 0,
        .useable = 1,
    };
    const long result = syscallNumber == SYS_modify_ldt
                            ? realSyscall(SYS_modify_ldt, 1, &descriptor, sizeof descriptor)
                            : realSyscall(SYS_set_thread_area, &descriptor);
    if (result != 0) {
        fprintf(stderr, "QemuI386Fixes.c:%d: syscall %d for entry %u: %m\n", __LINE__,
                syscallNumber, entry);
        abort();
    }
}

// Moves the calling thread's %gs, still right, into an LDT entry of its own.
static void ownGs(void) {
    const int entry = takeEntry((pid_t)realSyscall(SYS_gettid));
    describe(SYS_modify_ldt, (unsigned int)entry, tlsBase());
    loadGs((unsigned short)(entry << 3 | 7)); // LDT, ring 3
    pthread_setspecific(releaseAtExit, (void*)(long)(entry + 1));
}

struct Start {
    void* (*routine)(void*);
    void* argument;
    sigset_t mask;
    sem_t ready;
};

static void* startOwnGs(void* raw) {
    struct Start* start = raw;
    void* (*const routine)(void*) = start->routine;
    void* const argument = start->argument;
    const sigset_t mask = start->mask;
    ownGs();
    sem_post(&start->ready); // from here on `start` may be gone
    pthread_sigmask(SIG_SETMASK, &mask, NULL);
    return routine(argument);
}

// qemu loads the new thread's %gs with its creator's selector from the
// tables as they are after the clone, so the creator goes back to the GDT
// entry for the clone, with its own base written there first: the new thread
// then starts on the base the clone wrote, which is its own.
int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                   void* argument) {
    static int (*real)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static pthread_mutex_t creating = PTHREAD_MUTEX_INITIALIZER;
    if (real == NULL) {
        real = (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))next(
            "pthread_create");
    }
    struct Start start = {.routine = routine, .argument = argument};
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &start.mask);
    sem_init(&start.ready, 0, 0);
    pthread_mutex_lock(&creating);
    const unsigned short own = currentGs();
    describe(SYS_set_thread_area, gdtSelector >> 3, tlsBase());
    loadGs(gdtSelector);
    const int result = real(thread, attributes, startOwnGs, &start);
    if (result == 0) {
        while (sem_wait(&start.ready) != 0) {
        }
    }
    loadGs(own);
    pthread_mutex_unlock(&creating);
    sem_destroy(&start.ready);
    pthread_sigmask(SIG_SETMASK, &start.mask, NULL);
    return result;
}

// The main thread first, before any other exists.
__attribute__((constructor)) static void ownMainGs(void) {
    realSyscall = (long (*)(long, ...))next("syscall");
    pthread_key_create(&releaseAtExit, release);
    gdtSelector = currentGs();
    ownGs();
}
