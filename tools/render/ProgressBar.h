#pragma once

#include <juce_core/juce_core.h>

// A one-line bar on standard error, redrawn in place. It draws only for long files on a
// terminal, so scripts and logs stay quiet.
class ProgressBar
{
public:
    static bool isWanted(double audioSeconds);

    explicit ProgressBar(bool enabled);
    ~ProgressBar();

    void update(double fraction);

private:
    void finish();

    bool enabled;
    int shownPercent = -1;
};
