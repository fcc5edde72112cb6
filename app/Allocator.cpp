#include "app/Allocator.h"

#include <malloc.h>

namespace App {

// The GL driver bins each frame's triangles into heap blocks of 64 KB (tens of
// megabytes for a heavy scene) and frees them all when the next frame is
// cleared. When no long-lived block happens to lie above them, free() merges
// them into the top of the heap and, past glibc's trim threshold (adaptive,
// about 1 MB by then), hands the pages back to the system; the next frame's
// draws grow the heap again and fault every page in anew. With 1 000 models
// (256 000 triangles) at 1024 x 768 on llvmpipe, a frame faulted 6 500 pages
// in and took 340 ms; with freed memory kept, none and 33 ms, as fast as the
// same draws in a bare loop (bench/scene/scene_frames.sh).
//
// Setting the trim threshold also stops glibc from raising its mmap threshold
// as it goes, so blocks from 128 KB up (the driver's copies of client vertex
// arrays, a mesh's buffers) would each be mapped and unmapped anew: 10 000
// squares a frame then faulted 930 pages in and took 13 ms instead of 1.5 ms
// (bench/effects/generative.sh). The mmap threshold is therefore set to the
// highest that glibc itself would raise it to.
void configureAllocator()
{
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

} // namespace App
