// What the standalone test does to the running Sorvia program from outside, as a user's audio
// setup and desktop would:
//   StandaloneProbe audio <client>     plays a sine into <client>:in_1/2 through the JACK server
//                                      and checks what comes back from <client>:out_1/2
//   StandaloneProbe prepare-display    creates the window-manager atoms JUCE looks up but never
//                                      creates (on a bare X server started with -noreset)
//   StandaloneProbe close <title>      asks the top-level window titled <title> to close, as a
//                                      window manager's close button does (WM_DELETE_WINDOW)
// Exit status 0 when the check passes or the window was asked, 1 otherwise.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr float amplitude = 0.5f;
constexpr double sineHz = 440.0;
constexpr double settleSeconds = 0.5; // the program's first blocks and the connections settle
constexpr double recordSeconds = 1.0;
constexpr int maximumLag = 8192; // JACK periods between the sine and its return

struct Probe
{
    jack_port_t* sends[2] = {};
    jack_port_t* returns[2] = {};
    std::vector<float> sent[2], returned[2];
    std::atomic<size_t> recorded{0};
    size_t frame = 0, settleFrames = 0;
    double phaseStep = 0.0;
};

int process(jack_nframes_t frames, void* argument)
{
    auto& probe = *static_cast<Probe*>(argument);
    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = static_cast<float*>(jack_port_get_buffer(probe.sends[channel], frames));
        const auto* in = static_cast<const float*>(jack_port_get_buffer(probe.returns[channel], frames));
        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            // The right channel a fifth higher, so both channels carry a signal of their own.
            const auto phase =
                probe.phaseStep * static_cast<double>(probe.frame + i) * (channel == 0 ? 1.0 : 1.5);
            out[i] = amplitude * static_cast<float>(std::sin(phase));
            const auto index = probe.frame + i;
            if (index >= probe.settleFrames && index - probe.settleFrames < probe.sent[channel].size())
            {
                probe.sent[channel][index - probe.settleFrames] = out[i];
                probe.returned[channel][index - probe.settleFrames] = in[i];
            }
        }
    }
    probe.frame += frames;
    if (probe.frame > probe.settleFrames)
        probe.recorded = std::min(probe.frame - probe.settleFrames, probe.sent[0].size());
    return 0;
}

// The RMS of returned minus sent, with the sent signal delayed by the best of all lags: a program
// that passed its input on unchanged (after any latency) scores zero.
double leastDifference(const std::vector<float>& sent, const std::vector<float>& returned)
{
    double least = 1.0e9;
    for (int lag = 0; lag <= maximumLag; ++lag)
    {
        double sum = 0.0;
        for (size_t i = maximumLag; i < returned.size(); ++i)
        {
            const double d = returned[i] - sent[i - static_cast<size_t>(lag)];
            sum += d * d;
        }
        least = std::min(least, std::sqrt(sum / static_cast<double>(returned.size() - maximumLag)));
    }
    return least;
}

int checkAudio(const std::string& client)
{
    Probe probe;
    jack_status_t status{};
    auto* jack = jack_client_open("SorviaProbe", JackNoStartServer, &status);
    if (jack == nullptr)
    {
        std::fprintf(stderr, "no JACK server to connect to (status 0x%x)\n", static_cast<unsigned>(status));
        return 1;
    }
    const auto rate = jack_get_sample_rate(jack);
    probe.phaseStep = 2.0 * M_PI * sineHz / rate;
    probe.settleFrames = static_cast<size_t>(settleSeconds * rate);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto number = std::to_string(channel + 1);
        probe.sends[channel] = jack_port_register(jack, ("sine_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                                  JackPortIsOutput, 0);
        probe.returns[channel] = jack_port_register(jack, ("return_" + number).c_str(),
                                                    JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        probe.sent[channel].assign(static_cast<size_t>(recordSeconds * rate), 0.0f);
        probe.returned[channel].assign(probe.sent[channel].size(), 0.0f);
    }
    jack_set_process_callback(jack, process, &probe);
    if (jack_activate(jack) != 0)
    {
        std::fprintf(stderr, "the probe's JACK client does not start\n");
        return 1;
    }
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto number = std::to_string(channel + 1);
        if (jack_connect(jack, jack_port_name(probe.sends[channel]), (client + ":in_" + number).c_str()) !=
                0 ||
            jack_connect(jack, (client + ":out_" + number).c_str(), jack_port_name(probe.returns[channel])) !=
                0)
        {
            std::fprintf(stderr, "cannot connect to %s's ports in_%s and out_%s\n", client.c_str(),
                         number.c_str(), number.c_str());
            return 1;
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (probe.recorded < probe.sent[0].size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    jack_deactivate(jack);
    jack_client_close(jack);
    if (probe.recorded < probe.sent[0].size())
    {
        std::fprintf(stderr, "the JACK server did not run the probe for %.1f s\n",
                     settleSeconds + recordSeconds);
        return 1;
    }

    bool passed = true;
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto& returned = probe.returned[channel];
        bool finite = true;
        float peak = 0.0f;
        double sum = 0.0;
        for (const auto sample : returned)
        {
            finite = finite && std::isfinite(sample);
            peak = std::max(peak, std::abs(sample));
            sum += static_cast<double>(sample) * sample;
        }
        const auto rms = std::sqrt(sum / static_cast<double>(returned.size()));
        const auto difference = finite ? leastDifference(probe.sent[channel], returned) : 0.0;
        std::printf("channel %d: peak %.3f, RMS %.3f, RMS difference from the input at its best lag %.3f\n",
                    channel + 1, peak, rms, difference);
        // A chorus of a 0.5 sine: about as loud, never far louder, and audibly not the input.
        const bool ok = finite && rms > 0.1 && peak < 2.0f * amplitude && difference > 0.02;
        if (!ok)
            std::fprintf(stderr, "channel %d does not carry the chorus\n", channel + 1);
        passed = passed && ok;
    }
    return passed ? 0 : 1;
}

// The window's title as the desktop shows it: JUCE writes WM_NAME as UTF-8 text, which
// XFetchName does not read.
std::string titleOf(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr)
    {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return title;
}

Window findWindow(Display* display, Window window, const std::string& title)
{
    if (titleOf(display, window) == title)
        return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = findWindow(display, children[i], title);
        if (children != nullptr)
            XFree(children);
    }
    return found;
}

// JUCE looks the ICCCM atoms up only if they exist, as a window manager would have made them: on
// a bare server, a program started before they exist never understands WM_DELETE_WINDOW.
int prepareDisplay()
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE"})
        XInternAtom(display, name, False);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

int closeWindow(const std::string& title)
{
    auto* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const auto window = findWindow(display, DefaultRootWindow(display), title);
    if (window == 0)
    {
        std::fprintf(stderr, "no window titled \"%s\"\n", title.c_str());
        XCloseDisplay(display);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "audio") == 0)
        return checkAudio(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "prepare-display") == 0)
        return prepareDisplay();
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        return closeWindow(argv[2]);
    std::fprintf(stderr,
                 "usage: StandaloneProbe audio <JACK client> | prepare-display | close <window title>\n");
    return 2;
}
