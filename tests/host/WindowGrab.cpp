/*
 * Test helpers on their own Xlib connections: one kept open for the program's life so interned
 * atoms survive, and short-lived ones that copy a window area into a JUCE RGB image pixel by pixel
 * or send a left click to the deepest child window under a point.
 */
#include "WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{
struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer
{
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// Each channel mask is shifted right past its zero bits and the low eight bits kept: with a red
// mask of 0xff0000 the shift is 16, so pixel 0x336699 gives red 0x33.
juce::PixelARGB readPixel(XImage& image, int x, int y)
{
    // Red, green and blue masks come from the server's visual; 24-bit screens use 8 bits each.
    const auto pixel = XGetPixel(&image, x, y);
    const auto channel = [pixel](unsigned long mask)
    {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        return static_cast<juce::uint8>((pixel >> shift) & 0xff);
    };
    return {0xff, channel(image.red_mask), channel(image.green_mask), channel(image.blue_mask)};
}
} // namespace

namespace WindowGrab
{
void prepareBareServer()
{
    // A bare server resets, forgetting its atoms, when its last client leaves: this connection
    // stays open until the program ends so the atoms outlive every window.
    static std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (display == nullptr)
        return;

    // False asks the server to create each atom that does not exist yet; XSync waits until it has
    // done so.
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE"})
        XInternAtom(display.get(), name, False);
    XSync(display.get(), False);
}

juce::Image grab(void* nativeWindowHandle, juce::Rectangle<int> area)
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (display == nullptr || nativeWindowHandle == nullptr || area.isEmpty())
        return {};

    const auto window = static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(nativeWindowHandle));
    XSync(display.get(), False);
    std::unique_ptr<XImage, ImageDestroyer> pixels(
        XGetImage(display.get(), window, area.getX(), area.getY(), static_cast<unsigned int>(area.getWidth()),
                  static_cast<unsigned int>(area.getHeight()), AllPlanes, ZPixmap));
    if (pixels == nullptr)
        return {};

    // Opaque RGB, left uncleared since every pixel is written below.
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            out.setPixelColour(x, y, juce::Colour(readPixel(*pixels, x, y)));
    return image;
}

void click(void* nativeWindowHandle, juce::Point<int> point)
{
    std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (display == nullptr || nativeWindowHandle == nullptr)
        return;

    // Down to the innermost window at the point: a hosted editor's view is a child window.
    auto window = static_cast<Window>(reinterpret_cast<juce::pointer_sized_uint>(nativeWindowHandle));
    int x = point.x, y = point.y;
    // Each pass asks which child holds the point, then moves into it with the point in that
    // child's coordinates: (50, 40) over a child placed at (10, 20) becomes (40, 20). The loop
    // ends at a window with no child there.
    for (;;)
    {
        Window child = 0, grandChild = 0;
        int childX = 0, childY = 0;
        if (!XTranslateCoordinates(display.get(), window, window, x, y, &childX, &childY, &child) ||
            child == 0)
            break;
        XTranslateCoordinates(display.get(), window, child, x, y, &childX, &childY, &grandChild);
        window = child;
        x = childX;
        y = childY;
    }

    for (const int type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = display.get();
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(display.get());
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.button = Button1;
        event.xbutton.same_screen = True;
        // The release carries Button1Mask because the button is still held at the moment it is let
        // go; the press has no button state.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.time = CurrentTime;
        XSendEvent(display.get(), window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                   &event);
    }
    XFlush(display.get());
}
} // namespace WindowGrab
