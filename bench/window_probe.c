// Moves the X pointer over a window and watches the window's pixels, for window_latency.sh.
//   window_probe WINDOW latency N   N moves between two points; for each, the milliseconds from
//                                   the move until the pixels at its target change, one a line
//   window_probe WINDOW wiggle S    the pointer circles in the window for S seconds, a move
//                                   every 4 ms (a mouse reporting at 250 Hz)
// Plain Xlib on purpose: a warp is a real motion event for the window under the pointer.
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
    struct timespec t = {(time_t)(ms / 1e3), (long)(fmod(ms, 1e3) * 1e6)};
    nanosleep(&t, NULL);
}

enum { SIDE = 24 }; // the watched square, in window pixels, right of and below the target

// The watched square at (x, y) as bytes; false when the server gives no image.
static int grab(Display* d, Window w, int x, int y, unsigned char* out, size_t size) {
    XImage* image = XGetImage(d, w, x, y, SIDE, SIDE, AllPlanes, ZPixmap);
    if (!image) return 0;
    size_t bytes = (size_t)image->bytes_per_line * SIDE;
    memcpy(out, image->data, bytes < size ? bytes : size);
    XDestroyImage(image);
    return 1;
}

// The milliseconds from moving to (x, y) until the square there changes; negative after a
// second without change.
static double move_and_watch(Display* d, Window w, int x, int y) {
    static unsigned char before[SIDE * SIDE * 4], after[SIDE * SIDE * 4];
    if (!grab(d, w, x, y, before, sizeof before)) return -1;
    double start = now_ms();
    XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
    XSync(d, False);
    while (now_ms() - start < 1000) {
        if (!grab(d, w, x, y, after, sizeof after)) return -1;
        if (memcmp(before, after, sizeof before) != 0) return now_ms() - start;
    }
    return -1;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: window_probe WINDOW latency N | WINDOW wiggle SECONDS\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "window_probe: no X display\n");
        return 2;
    }
    Window w = (Window)strtoul(argv[1], NULL, 0);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) {
        fprintf(stderr, "window_probe: no window %s\n", argv[1]);
        return 2;
    }
    double amount = atof(argv[3]);
    if (strcmp(argv[2], "latency") == 0) {
        // Two points over the desktop's empty middle, far enough apart that the pointer at one
        // leaves the other's square alone.
        int xs[2] = {a.width * 3 / 10, a.width * 6 / 10}, ys[2] = {a.height * 4 / 10, a.height * 6 / 10};
        srand(7);
        for (int i = 0; i < (int)amount; ++i) {
            // A settled screen, then a move at a random moment of the machine's frame.
            sleep_ms(40 + rand() % 17);
            double ms = move_and_watch(d, w, xs[i % 2], ys[i % 2]);
            if (ms < 0) {
                fprintf(stderr, "window_probe: move %d never reached the screen\n", i);
                return 1;
            }
            printf("%.3f\n", ms);
            fflush(stdout);
        }
    } else if (strcmp(argv[2], "wiggle") == 0) {
        double start = now_ms();
        for (int i = 0; now_ms() - start < amount * 1e3; ++i) {
            double angle = i * 0.05;
            int x = (int)(a.width / 2 + cos(angle) * a.width / 4), y = (int)(a.height / 2 + sin(angle) * a.height / 4);
            XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
            XFlush(d);
            sleep_ms(4);
        }
    } else {
        fprintf(stderr, "window_probe: unknown mode %s\n", argv[2]);
        return 2;
    }
    XCloseDisplay(d);
    return 0;
}
