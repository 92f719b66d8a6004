#include "support/TempAppData.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
// A plug-in build of JUCE leaves X error handling to the host. Under a bare X server with no
// window manager some window properties do not exist, and Xlib's default handler would end
// the process; like a host, the tests ignore such errors.
void ignoreXErrorsAsAHostWould()
{
    using ErrorHandler = int (*)(void*, void*);
    using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
    if (auto* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setHandler = reinterpret_cast<SetErrorHandler>(dlsym(x11, "XSetErrorHandler")))
            setHandler([](void*, void*) { return 0; });
}
} // namespace

// JUCE's message manager must exist for parameters, timers and components.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ignoreXErrorsAsAHostWould();
    // A test that forgets its own TempAppData still never reaches the real user's folder.
    TempAppData sessionFolder;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
