// mmap with MAP_FIXED_NOREPLACE over a range already mapped must fail with
// EEXIST and leave the mapping there as it was; qemu-i386 7.2 without
// emulation/QemuI386Fixes.c maps elsewhere and returns that address instead.
// A free range is still mapped where asked.
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

enum { Size = 1 << 16 };

int main(void) {
    char* taken = mmap(NULL, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (taken == MAP_FAILED) {
        perror("mmap");
        return 2;
    }
    memset(taken, 'x', Size);
    int wrong = 0;
    errno = 0;
    void* again = mmap(taken, Size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (again != MAP_FAILED || errno != EEXIST) {
        printf("over a taken range: %p (asked for %p), errno %d\n", again, (void*)taken, errno);
        ++wrong;
    }
    if (taken[0] != 'x' || taken[Size - 1] != 'x') {
        printf("the taken range was changed\n");
        ++wrong;
    }
    munmap(taken, Size);
    void* free =
        mmap64(taken, Size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (free != taken) {
        printf("over a free range: %p (asked for %p)\n", free, (void*)taken);
        ++wrong;
    }
    printf("%s\n", wrong == 0 ? "MAP_FIXED_NOREPLACE kept" : "MAP_FIXED_NOREPLACE broken");
    return wrong == 0 ? 0 : 1;
}
