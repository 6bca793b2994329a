// Threads, some made by other threads, that all take signals at once, each
// checking after every return from its handler that its thread-local
// storage is still its own. Every such return reloads %gs; under qemu-i386
// without emulation/QemuI386Fixes.c it then gets the base of the thread
// created last.
#define _GNU_SOURCE
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

enum { Parents = 4, Threads = 2 * Parents, Rounds = 200 };

static __thread long mine;
static pthread_barrier_t allStarted;
// What each thread found, by its number (0 the main thread): kept in plain
// memory, as a thread whose %gs is wrong hands its results to the wrong
// thread.
static volatile long lostBy[Threads + 1];

static void onSignal(int signal) {
    (void)signal;
}

// Read through %gs each time: the compiler would keep the thread pointer of
// a plain thread-local access in a register across the loop.
static long threadPointer(void) {
    long pointer;
    __asm__ volatile("movl %%gs:0, %0" : "=r"(pointer));
    return pointer;
}

static void takeSignals(long self) {
    mine = self;
    const long own = threadPointer();
    pthread_barrier_wait(&allStarted);
    long lost = 0;
    for (int round = 0; round < Rounds; ++round) {
        pthread_kill(pthread_self(), SIGUSR1);
        lost += threadPointer() != own;
        sched_yield();
    }
    lostBy[self] = lost + (mine != self);
}

static void* child(void* self) {
    takeSignals((long)self);
    return NULL;
}

// Each parent makes a child of its own, then takes signals beside it.
static void* parent(void* self) {
    pthread_t made;
    if (pthread_create(&made, NULL, child, (void*)((long)self + Parents)) != 0) {
        lostBy[(long)self] = -1;
        return NULL;
    }
    takeSignals((long)self);
    pthread_join(made, NULL);
    return NULL;
}

int main(void) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigaction(SIGUSR1, &action, NULL);
    pthread_barrier_init(&allStarted, NULL, Threads);
    mine = -1;
    pthread_t parents[Parents];
    for (long i = 0; i < Parents; ++i) {
        if (pthread_create(&parents[i], NULL, parent, (void*)(i + 1)) != 0) {
            fprintf(stderr, "pthread_create failed\n");
            return 2;
        }
    }
    for (int i = 0; i < Parents; ++i) {
        pthread_join(parents[i], NULL);
    }
    raise(SIGUSR1);
    lostBy[0] = mine != -1;
    int wrong = 0;
    for (int i = 1; i <= Threads; ++i) {
        wrong += lostBy[i] != 0;
    }
    printf("%d of %d threads lost their thread-local storage, the main thread %s\n", wrong, Threads,
           lostBy[0] ? "lost its own" : "kept its own");
    return wrong == 0 && lostBy[0] == 0 ? 0 : 1;
}
