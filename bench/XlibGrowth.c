/* The limit of the opening: a bare Xlib window, fixed in size, doing the program's work with
 * nothing between it and the X server. The frame centred on the screen once it is framed,
 * then the growth's 47 steps (left -50, top -25, width +100, height +50 twips at 15 twips a pixel,
 * each from the frame as the window manager has realised it), each one request for the size and the
 * place, awaited, then painted once: the whole client area's pixels sent over the connection as an
 * image, as the program's window sends them, and the button's caption drawn in the program's face
 * and size. Then the working width, and the working height about the middle the growth began at.
 * Then it stays, as the program's window does, until it is killed. */
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <unistd.h>

enum { kTwipsPerPixel = 15, kGrowthLimit = 4700, kWorkingWidth = 4770, kWorkingHeight = 2350 };
enum { kButtonLeft = 48, kButtonTop = 32, kButtonWidth = 217, kButtonHeight = 41 };
static const char kCaption[] = "メモ帳を開く";
static const char kTitle[] = "ヌラポン";
static const char kFace[] =
    "ＭＳ Ｐゴシック,MS PGothic,IPAPGothic,IPAexGothic,VL PGothic,Noto Sans CJK JP,IPAGothic,"
    "Sans:pixelsize=13";

typedef struct {
    Display* display;
    Window window;
    GC gc;
    Visual* visual;
    int depth;
    XftDraw* draw;
    XftFont* font;
    XftColor text;
    long extents[4];   /* what the window manager's frame adds: left, right, top, bottom */
    int width, height; /* the client area's */
} Floor;

/* What the window manager's frame adds on each side, from _NET_FRAME_EXTENTS. */
static void Extents(Floor* floor) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    memset(floor->extents, 0, sizeof floor->extents);
    if (XGetWindowProperty(floor->display, floor->window,
                           XInternAtom(floor->display, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != NULL && count == 4) {
        for (int i = 0; i < 4; ++i) floor->extents[i] = ((long*)data)[i];
    }
    XFree(data);
}

/* The client area's pixels, a button's face and edges on the window's grey, sent whole. */
static void Paint(Floor* floor) {
    const int w = floor->width, h = floor->height;
    uint32_t* pixels = malloc((size_t)w * (size_t)h * 4);
    if (pixels == NULL)
        return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int inside = x >= kButtonLeft && x < kButtonLeft + kButtonWidth &&
                               y >= kButtonTop && y < kButtonTop + kButtonHeight;
            const int edge = inside && (x == kButtonLeft || x == kButtonLeft + kButtonWidth - 1 ||
                                        y == kButtonTop || y == kButtonTop + kButtonHeight - 1);
            pixels[(size_t)y * (size_t)w + (size_t)x] = edge     ? 0xff8a8a8a
                                                        : inside ? 0xfff6f5f4
                                                                 : 0xffefefef;
        }
    }
    XImage* image = XCreateImage(floor->display, floor->visual, (unsigned)floor->depth, ZPixmap, 0,
                                 (char*)pixels, (unsigned)w, (unsigned)h, 32, 0);
    if (image == NULL) {
        free(pixels);
        return;
    }
    XPutImage(floor->display, floor->window, floor->gc, image, 0, 0, 0, 0, (unsigned)w,
              (unsigned)h);
    XDestroyImage(image);
    XGlyphInfo size;
    XftTextExtentsUtf8(floor->display, floor->font, (const FcChar8*)kCaption, (int)strlen(kCaption),
                       &size);
    XftDrawStringUtf8(floor->draw, &floor->text, floor->font,
                      kButtonLeft + (kButtonWidth - size.xOff) / 2,
                      kButtonTop + (kButtonHeight + floor->font->ascent - floor->font->descent) / 2,
                      (const FcChar8*)kCaption, (int)strlen(kCaption));
    XFlush(floor->display);
}

/* Sizes the client for the frame asked for in one request with its place, waits until the
 * window manager's answer shows that size (a ConfigureNotify with it), or a second at most,
 * then paints. A frame already as asked is left alone. */
static void Place(Floor* floor, int x, int y, int w, int h, int* nowX, int* nowY) {
    int cw = w - (int)(floor->extents[0] + floor->extents[1]);
    int ch = h - (int)(floor->extents[2] + floor->extents[3]);
    if (cw < 1)
        cw = 1;
    if (ch < 1)
        ch = 1;
    if (cw == floor->width && ch == floor->height && x == *nowX && y == *nowY)
        return;
    XSizeHints hints = {0};
    hints.flags = PPosition | PMinSize | PMaxSize | PWinGravity;
    hints.min_width = hints.max_width = cw;
    hints.min_height = hints.max_height = ch;
    hints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(floor->display, floor->window, &hints);
    /* With the north-west gravity, the place asked for is the frame's corner. */
    XMoveResizeWindow(floor->display, floor->window, x, y, (unsigned)cw, (unsigned)ch);
    XFlush(floor->display);
    for (int waited = 0; waited < 1000;) {
        XEvent event;
        if (!XPending(floor->display)) {
            struct timeval tv = {0, 1000};
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(ConnectionNumber(floor->display), &fds);
            if (select(ConnectionNumber(floor->display) + 1, &fds, NULL, NULL, &tv) == 0)
                ++waited;
            continue;
        }
        XNextEvent(floor->display, &event);
        if (event.type == ConfigureNotify && event.xconfigure.width == cw &&
            event.xconfigure.height == ch) {
            break;
        }
    }
    floor->width = cw;
    floor->height = ch;
    *nowX = x;
    *nowY = y;
    Paint(floor);
}

static int Pixels(float twips) {
    return (int)lroundf(twips / kTwipsPerPixel);
}

int main(void) {
    Floor floor = {0};
    floor.display = XOpenDisplay(NULL);
    if (floor.display == NULL)
        return 1;
    Display* display = floor.display;
    const int screen = DefaultScreen(display);
    const int sw = DisplayWidth(display, screen), sh = DisplayHeight(display, screen);
    floor.visual = DefaultVisual(display, screen);
    floor.depth = DefaultDepth(display, screen);
    floor.window = XCreateSimpleWindow(display, RootWindow(display, screen), sw / 2, sh / 2, 1, 1,
                                       0, 0, 0xefefef);
    floor.gc = XCreateGC(display, floor.window, 0, NULL);
    floor.width = floor.height = 1;
    Xutf8SetWMProperties(display, floor.window, kTitle, kTitle, NULL, 0, NULL, NULL, NULL);
    const long pid = getpid();
    XChangeProperty(display, floor.window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                    32, PropModeReplace, (const unsigned char*)&pid, 1);
    floor.font = XftFontOpenName(display, screen, kFace);
    floor.draw =
        XftDrawCreate(display, floor.window, floor.visual, DefaultColormap(display, screen));
    XftColorAllocName(display, floor.visual, DefaultColormap(display, screen), "black",
                      &floor.text);
    if (floor.font == NULL || floor.draw == NULL)
        return 1;
    XSelectInput(display, floor.window, StructureNotifyMask | ExposureMask);
    XMapWindow(display, floor.window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    Extents(&floor);
    int x = sw / 2, y = sh / 2;
    int w = 1 + (int)(floor.extents[0] + floor.extents[1]);
    int h = 1 + (int)(floor.extents[2] + floor.extents[3]);
    /* Once framed, the frame is centred on the screen, as the program's window is. */
    Place(&floor, (sw - w) / 2, (sh - h) / 2, w, h, &x, &y);
    const float middle = (float)y * kTwipsPerPixel + (float)h * kTwipsPerPixel / 2;
    while ((float)w * kTwipsPerPixel < kGrowthLimit) {
        Place(&floor, Pixels((float)x * kTwipsPerPixel - 50),
              Pixels((float)y * kTwipsPerPixel - 25), Pixels((float)w * kTwipsPerPixel + 100),
              Pixels((float)h * kTwipsPerPixel + 50), &x, &y);
        w = floor.width + (int)(floor.extents[0] + floor.extents[1]);
        h = floor.height + (int)(floor.extents[2] + floor.extents[3]);
    }
    Place(&floor, x, y, Pixels(kWorkingWidth), h, &x, &y);
    if ((float)h * kTwipsPerPixel < kWorkingHeight) {
        Place(&floor, x, Pixels(middle - kWorkingHeight / 2.0f), Pixels(kWorkingWidth),
              Pixels(kWorkingHeight), &x, &y);
    }
    for (XEvent event;;) XNextEvent(display, &event);
}
