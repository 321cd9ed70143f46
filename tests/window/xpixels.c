/* xpixels.c: what a part of a window shows, as numbers: "xpixels WINDOW X Y W H" prints
   "pixels=N colours=C dark=D", D counting the pixels whose three channels are all below 128.
   The window tests tell a drawn picture from a blank area by it. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

static int compare(const void *a, const void *b) {
    unsigned long x = *(const unsigned long *)a, y = *(const unsigned long *)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
    if (argc != 6) {
        fprintf(stderr, "usage: xpixels WINDOW X Y W H\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xpixels: no display\n");
        return 1;
    }
    Window w = (Window)strtoul(argv[1], NULL, 0);
    int x = atoi(argv[2]), y = atoi(argv[3]);
    unsigned width = (unsigned)atoi(argv[4]), height = (unsigned)atoi(argv[5]);
    XImage *image = width && height ? XGetImage(d, w, x, y, width, height, AllPlanes, ZPixmap) : NULL;
    if (!image) {
        fprintf(stderr, "xpixels: cannot read %ux%u at %d,%d\n", width, height, x, y);
        return 1;
    }
    size_t n = (size_t)width * height, dark = 0;
    unsigned long *pixels = malloc(n * sizeof *pixels);
    if (!pixels) return 1;
    for (unsigned row = 0; row < height; ++row)
        for (unsigned col = 0; col < width; ++col) {
            unsigned long p = XGetPixel(image, (int)col, (int)row);
            pixels[(size_t)row * width + col] = p;
            unsigned long r = (p & image->red_mask) * 255 / image->red_mask;
            unsigned long g = (p & image->green_mask) * 255 / image->green_mask;
            unsigned long b = (p & image->blue_mask) * 255 / image->blue_mask;
            if (r < 128 && g < 128 && b < 128) ++dark;
        }
    qsort(pixels, n, sizeof *pixels, compare);
    size_t colours = n ? 1 : 0;
    for (size_t i = 1; i < n; ++i) colours += pixels[i] != pixels[i - 1];
    printf("pixels=%zu colours=%zu dark=%zu\n", n, colours, dark);
    free(pixels);
    XDestroyImage(image);
    XCloseDisplay(d);
    return 0;
}
