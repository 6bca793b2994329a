// The 64-bit stand-in for QemuI386Fixes.c: 64-bit programs run natively and
// need no mending, only a library of the preloaded name to load quietly.
typedef int NothingHere;
