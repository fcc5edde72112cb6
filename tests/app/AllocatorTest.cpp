#include "app/Allocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

namespace {

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Keeps the compiler from leaving out blocks that are filled and freed unread.
void* volatile written;

} // namespace

// A frame's buffers, freed and taken again at the next frame, come back
// without the system faulting their pages in anew: neither the heap's top
// (a heavy scene's 64 KB bins) nor a block past the default mmap threshold
// (a copy of client vertex arrays) goes back to the system.
TEST(Allocator, FreedFrameBuffersComeBackWithoutPageFaults)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's allocator replaces glibc's";
#endif
    // The mmap threshold at its value when a process starts (this one may
    // have raised it since).
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    App::configureAllocator();
    struct Case {
        const char* what;
        std::size_t size;
        int count;
    };
    // The block first: a block is mapped on its own only while the heap's top
    // cannot hold it, as in a frame loop that has not grown the heap.
    for (const Case& c : {Case{"a 4 MB block", 4 << 20, 1}, Case{"64 KB bins", 64 << 10, 256}}) {
        SCOPED_TRACE(c.what);
        long faults = 0;
        for (int frame = 0; frame < 3; ++frame) {
            const long before = minorFaults();
            void* blocks[256];
            for (int i = 0; i < c.count; ++i) {
                blocks[i] = std::malloc(c.size);
                ASSERT_NE(blocks[i], nullptr);
                std::memset(blocks[i], frame, c.size);
                written = blocks[i];
            }
            for (int i = c.count; i-- > 0;)
                std::free(blocks[i]);
            faults = minorFaults() - before;
        }
        // A thousand faults and more a frame when the pages go back.
        EXPECT_LT(faults, 64);
    }
}
