/* The floor of the opening: a bare Xlib window, fixed in size, that takes the growth's 47
 * steps from the centre of the screen as the program does (left -50, top -25, width +100,
 * height +50 twips at 15 twips a pixel, each from the frame as the window manager has
 * realised it) and waits for the window manager's answer to each before the next. Then it
 * stays, as the program's window does, until it is killed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <math.h>
#include <stdlib.h>
#include <sys/select.h>

enum { kTwipsPerPixel = 15, kEndWidth = 4700, kFinalWidth = 4770 };

/* What the window manager's frame adds on each side, from _NET_FRAME_EXTENTS. */
static void Extents(Display* display, Window window, long extents[4]) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    extents[0] = extents[1] = extents[2] = extents[3] = 0;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != NULL && count == 4) {
        for (int i = 0; i < 4; ++i) extents[i] = ((long*)data)[i];
    }
    XFree(data);
}

/* Sizes the client for the frame asked for and waits until the window manager's answer shows
 * that size (a ConfigureNotify with it), or for a second at most. */
static void Place(Display* display, Window window, const long extents[4], int x, int y, int w,
                  int h) {
    int cw = w - (int)(extents[0] + extents[1]), ch = h - (int)(extents[2] + extents[3]);
    if (cw < 1)
        cw = 1;
    if (ch < 1)
        ch = 1;
    XSizeHints hints = {0};
    hints.flags = PPosition | PMinSize | PMaxSize | PWinGravity;
    hints.min_width = hints.max_width = cw;
    hints.min_height = hints.max_height = ch;
    hints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(display, window, &hints);
    XMoveResizeWindow(display, window, x, y, (unsigned)cw, (unsigned)ch);
    XFlush(display);
    for (int waited = 0; waited < 1000;) {
        XEvent event;
        if (!XPending(display)) {
            struct timeval tv = {0, 1000};
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(display), &fds);
            if (select(ConnectionNumber(display) + 1, &fds, NULL, NULL, &tv) == 0)
                ++waited;
            continue;
        }
        XNextEvent(display, &event);
        if (event.type == ConfigureNotify && event.xconfigure.width == cw &&
            event.xconfigure.height == ch) {
            return;
        }
    }
}

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
        return 1;
    const int screen = DefaultScreen(display);
    const int sw = DisplayWidth(display, screen), sh = DisplayHeight(display, screen);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), sw / 2, sh / 2, 1, 1,
                                        0, 0, WhitePixel(display, screen));
    XStoreName(display, window, "baseline growth");
    XSelectInput(display, window, StructureNotifyMask | ExposureMask);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    long extents[4];
    Extents(display, window, extents);
    int x = sw / 2, y = sh / 2, w = 0, h = 0;
    while ((float)w * kTwipsPerPixel < kEndWidth) {
        const float left = (float)x * kTwipsPerPixel - 50, top = (float)y * kTwipsPerPixel - 25;
        const float width = (float)w * kTwipsPerPixel + 100;
        const float height = (float)h * kTwipsPerPixel + 50;
        x = (int)lroundf(left / kTwipsPerPixel);
        y = (int)lroundf(top / kTwipsPerPixel);
        w = (int)lroundf(width / kTwipsPerPixel);
        h = (int)lroundf(height / kTwipsPerPixel);
        Place(display, window, extents, x, y, w, h);
        XClearWindow(display, window);
    }
    Place(display, window, extents, x, y, kFinalWidth / kTwipsPerPixel, h);
    for (XEvent event;;) XNextEvent(display, &event);
}
