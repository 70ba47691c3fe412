// Tries to take the keyboard of the display as another client would, to
// tell whether some client holds it: prints "free" and exits 0 when the
// grab succeeded (it is given back at once), "held" and exits 1 when
// another client holds the keyboard, and exits 2 on any other answer or
// without a display.
#include <X11/Xlib.h>
#include <cstdio>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const int answer = XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                                     GrabModeAsync, CurrentTime);
    if (answer == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    XCloseDisplay(display);
    std::puts(answer == GrabSuccess ? "free" : answer == AlreadyGrabbed ? "held" : "other");
    return answer == GrabSuccess ? 0 : answer == AlreadyGrabbed ? 1 : 2;
}
