/*
 * Draws the bar on standard error with a carriage return before each redraw and repaints only when
 * the whole percentage changes; destruction ends the line.
 */
#include "ProgressBar.h"

#include <cstdio>

#if JUCE_WINDOWS
#include <io.h>
#else
#include <unistd.h>
#endif

namespace
{
constexpr double longFileSeconds = 30.0;
constexpr int barWidth = 40;

bool standardErrorIsTerminal()
{
#if JUCE_WINDOWS
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}
} // namespace

bool ProgressBar::isWanted(double audioSeconds)
{
    // Both conditions are needed: at least 30 seconds of audio and standard error attached to a
    // terminal.
    return audioSeconds >= longFileSeconds && standardErrorIsTerminal();
}

ProgressBar::ProgressBar(bool shouldDraw) : enabled(shouldDraw)
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(double fraction)
{
    // Clamped so fractions outside 0 to 1 still draw a valid bar; 0.505 shows 50.
    const int percent = juce::jlimit(0, 100, (int)(fraction * 100.0));
    if (!enabled || percent == shownPercent)
        return;
    shownPercent = percent;

    // At 50% this is 20 of the 40 cells filled.
    const int filled = percent * barWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", juce::String::repeatedString("#", filled).toRawUTF8(),
                 juce::String::repeatedString("-", barWidth - filled).toRawUTF8(), percent);
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    // A newline only if something was drawn; clearing enabled makes later updates and calls
    // no-ops.
    if (enabled && shownPercent >= 0)
        std::fprintf(stderr, "\n");
    enabled = false;
}
