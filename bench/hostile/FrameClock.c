// Preloaded into kelvar by bench/hostile/measure. Appends to the file named
// by KELVAR_FRAME_LOG the wall-clock time at which each frame's swap returned,
// in microseconds since the epoch, one a line, written at once: a run killed
// at any point leaves every frame it finished.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef void (*SwapFunction)(SDL_Window*);

static int logFile = -1;
static SwapFunction realSwap;

__attribute__((constructor)) static void openLog(void)
{
    const char* path = getenv("KELVAR_FRAME_LOG");
    if (path)
        logFile = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    // ISO C has no cast from an object pointer to a function pointer.
    void* symbol = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    memcpy(&realSwap, &symbol, sizeof symbol);
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    if (!realSwap)
        abort();
    realSwap(window);
    if (logFile < 0)
        return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    char line[32];
    const int length = snprintf(line, sizeof line, "%lld\n", (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
    const ssize_t written = write(logFile, line, (size_t)length);
    (void)written; // a lost line shows as a longer frame
}
