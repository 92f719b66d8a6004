/*
 * Draws one column per track: a log-frequency spectrogram of the mid signal, and below it filled
 * level curves of mid and side over time, with optional heading and legend lines. Each spectrogram
 * column comes from a Hann-windowed FFT frame centred on that column's moment in the audio. Each
 * pixel takes the loudest bin inside its row's frequency band and maps that level onto the heat
 * gradient. writePng encodes the image in memory first, then replaces the target through a hidden
 * temporary.
 */
#include "DemoPicture.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
constexpr int imageWidth = 1500;
constexpr int imageHeight = 724;
constexpr int margin = 24;
constexpr int columnGap = 18;
constexpr int headingHeight = 40;
constexpr int titleHeight = 28;
constexpr int spectrogramHeight = 400;
constexpr int stripGap = 26;
constexpr int stripHeight = 120;
constexpr int axisLabelWidth = 44;
constexpr int timeLabelHeight = 22;
constexpr float smallTextHeight = 13.0f;
constexpr float legendTextHeight = 14.0f;

constexpr int fftOrder = 12; // 4096 points: partials of a low chord stay apart
constexpr int fftSize = 1 << fftOrder;
constexpr float lowestHz = 60.0f;
constexpr float highestHz = 12000.0f;
// Spectrogram colours span floorDb to 0 dB and the strip spans stripFloorDb to 0 dB; silentDb is
// what a zero level converts to.
constexpr float floorDb = -100.0f;
constexpr float stripFloorDb = -80.0f;
constexpr float silentDb = -120.0f;

const juce::Colour background{0xff101418};
const juce::Colour panelBorder{0xff3a4450};
const juce::Colour textColour{0xffe8eef4};
const juce::Colour dimText{0xff98a4b0};
const juce::Colour midColour{0xff5c6670};
const juce::Colour sideColour{0xff35d0c0};

float toDb(float gain)
{
    // A zero gain gives silentDb rather than minus infinity, so every level compares and maps to a
    // finite colour.
    return juce::Decibels::gainToDecibels(gain, silentDb);
}

// Dark blue through violet and orange to pale yellow as the level rises.
juce::Colour heatColour(float level01)
{
    static const juce::ColourGradient map = []
    {
        juce::ColourGradient gradient(juce::Colour(0xff0b0f1a), 0.0f, 0.0f, juce::Colour(0xfffff4b0), 1.0f,
                                      0.0f, false);
        gradient.addColour(0.35, juce::Colour(0xff4a1f7a));
        gradient.addColour(0.65, juce::Colour(0xffd9582b));
        gradient.addColour(0.85, juce::Colour(0xfff7b43a));
        return gradient;
    }();
    // Levels outside 0 to 1 are clamped to the gradient's end colours.
    return map.getColourAtPosition(juce::jlimit(0.0, 1.0, (double)level01));
}

float frequencyAtRow(int row, int height)
{
    const float fromTop = (float)row / (float)height;
    // Row 0 is the top edge at 12000 Hz and row height is the bottom edge at 60 Hz, with an equal
    // frequency ratio per row: over 400 rows each row steps by 200^(1/400), about 1.33 %.
    return lowestHz * std::pow(highestHz / lowestHz, 1.0f - fromTop);
}

float rowOfFrequency(float hz, int height)
{
    // This is the inverse of frequencyAtRow: 1000 Hz in 400 rows lands at 400 × (1 − ln 16.7 / ln
    // 200) ≈ 188.
    return (float)height * (1.0f - std::log(hz / lowestHz) / std::log(highestHz / lowestHz));
}

// Magnitude spectra (in dB re a full-scale sine) of the mid signal, one per image column.
std::vector<std::vector<float>> spectrogramColumns(const juce::AudioBuffer<float>& audio, int columns)
{
    juce::dsp::FFT fft(fftOrder);
    juce::dsp::WindowingFunction<float> window((size_t)fftSize, juce::dsp::WindowingFunction<float>::hann,
                                               false);
    // A Hann window averages 0.5, so a full-scale sine peaks at 4096/2 × 0.5 = 1024; dividing by
    // this puts that sine at 0 dB.
    const float fullScaleMagnitude = (float)fftSize / 4.0f; // a Hann-windowed sine of amplitude 1

    const int length = audio.getNumSamples();
    std::vector<std::vector<float>> result((size_t)columns);
    // The buffer is twice fftSize because the frequency-only transform works in place on 2 × size
    // floats and leaves the magnitudes in the first half.
    std::vector<float> frame((size_t)fftSize * 2);
    for (int column = 0; column < columns; ++column)
    {
        // With 192000 samples over 428 columns, the frame centres lie about 449 samples apart, so
        // the 4096-sample frames overlap heavily.
        const int centre = (int)((double)column * length / columns);
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < fftSize; ++i)
        {
            const int source = centre - fftSize / 2 + i;
            // Samples before the start or past the end stay zero, so the first and last frames are
            // half padded. Reading channel 1 needs stereo audio.
            if (source >= 0 && source < length)
                frame[(size_t)i] = 0.5f * (audio.getSample(0, source) + audio.getSample(1, source));
        }
        window.multiplyWithWindowingTable(frame.data(), (size_t)fftSize);
        fft.performFrequencyOnlyForwardTransform(frame.data());

        auto& spectrum = result[(size_t)column];
        spectrum.resize((size_t)fftSize / 2);
        for (size_t bin = 0; bin < spectrum.size(); ++bin)
            spectrum[bin] = toDb(frame[bin] / fullScaleMagnitude);
    }
    return result;
}

// Each pixel row covers a band of frequencies: the loudest bin in it decides the colour.
float loudestInRow(const std::vector<float>& spectrum, int row, int height, double sampleRate)
{
    const double binHz = sampleRate / fftSize;
    // A row's band runs from its lower edge (row + 1) to its upper edge (row), truncated to bins
    // of about 11.7 Hz. Near 60 Hz a row spans under 1 Hz, so lowBin and highBin often coincide
    // and neighbouring rows show the same bin.
    const int lowBin = (int)(frequencyAtRow(row + 1, height) / binHz);
    const int highBin = juce::jmax(lowBin, (int)(frequencyAtRow(row, height) / binHz));
    float loudest = silentDb;
    // Bins beyond the spectrum are skipped; a row with no bin left stays at silentDb.
    for (int bin = lowBin; bin <= highBin && bin < (int)spectrum.size(); ++bin)
        loudest = std::max(loudest, spectrum[(size_t)bin]);
    return loudest;
}

void drawSpectrogram(juce::Graphics& g, const juce::AudioBuffer<float>& audio, juce::Rectangle<int> area,
                     double sampleRate)
{
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const auto columns = spectrogramColumns(audio, area.getWidth());
    for (int x = 0; x < area.getWidth(); ++x)
        for (int y = 0; y < area.getHeight(); ++y)
        {
            const float db = loudestInRow(columns[(size_t)x], y, area.getHeight(), sampleRate);
            // Levels map linearly onto the gradient: −100 dB gives 0, −50 dB gives 0.5 and 0 dB
            // gives 1.
            image.setPixelAt(x, y, heatColour((db - floorDb) / -floorDb));
        }
    g.drawImageAt(image, area.getX(), area.getY());
}

void drawFrequencyAxis(juce::Graphics& g, juce::Rectangle<int> spectrogram)
{
    const std::array<std::pair<float, const char*>, 5> marks{
        {{100.0f, "100"}, {300.0f, "300"}, {1000.0f, "1k"}, {3000.0f, "3k"}, {10000.0f, "10k"}}};
    g.setFont(juce::Font(smallTextHeight));
    for (const auto& [hz, label] : marks)
    {
        // Each label is centred on its mark's row, in the gutter to the left of the spectrogram.
        const int y = spectrogram.getY() + (int)rowOfFrequency(hz, spectrogram.getHeight());
        g.setColour(dimText);
        g.drawText(label, spectrogram.getX() - axisLabelWidth, y - 8, axisLabelWidth - 6, 16,
                   juce::Justification::centredRight);
        g.setColour(juce::Colours::white.withAlpha(0.12f));
        g.drawHorizontalLine(y, (float)spectrogram.getX(), (float)spectrogram.getRight());
    }
    g.setColour(dimText);
    g.drawText("Hz", spectrogram.getX() - axisLabelWidth, spectrogram.getBottom() - 16, axisLabelWidth - 6,
               16, juce::Justification::centredRight);
}

void drawTimeAxis(juce::Graphics& g, juce::Rectangle<int> strip, double seconds)
{
    g.setFont(juce::Font(smallTextHeight));
    g.setColour(dimText);
    // There is one label per whole second: a 4 s clip gets labels 0 to 4, and the last one sits at
    // the strip's right edge.
    for (int second = 0; second <= (int)seconds; ++second)
    {
        const int x = strip.getX() + (int)(second / seconds * strip.getWidth());
        g.drawText(juce::String(second) + " s", x - 20, strip.getBottom() + 4, 40, 16,
                   juce::Justification::centred);
    }
}

// RMS level in dB of each column's share of the signal.
std::vector<float> levelColumns(const juce::AudioBuffer<float>& audio, int columns, float sideSign)
{
    std::vector<float> levels((size_t)columns);
    const int length = audio.getNumSamples();
    for (int column = 0; column < columns; ++column)
    {
        const int start = (int)((double)column * length / columns);
        // Every column covers at least one sample, so the RMS never divides by zero.
        const int end = juce::jmax(start + 1, (int)((double)(column + 1) * length / columns));
        double sum = 0.0;
        for (int i = start; i < end && i < length; ++i)
        {
            // sideSign +1 gives mid (L+R)/2, and −1 gives side (L−R)/2.
            const float value = 0.5f * (audio.getSample(0, i) + sideSign * audio.getSample(1, i));
            sum += (double)value * value;
        }
        levels[(size_t)column] = toDb((float)std::sqrt(sum / (end - start)));
    }
    return levels;
}

juce::Path levelArea(const std::vector<float>& levels, juce::Rectangle<int> strip)
{
    juce::Path path;
    const auto bottom = (float)strip.getBottom();
    path.startNewSubPath((float)strip.getX(), bottom);
    for (size_t x = 0; x < levels.size(); ++x)
    {
        // A level of −80 dB sits on the strip's baseline and 0 dB at its top. There is one vertex
        // per column, and the path starts and ends on the baseline so that it fills as an area.
        const float level01 = juce::jlimit(0.0f, 1.0f, (levels[x] - stripFloorDb) / -stripFloorDb);
        path.lineTo((float)strip.getX() + (float)x, bottom - level01 * (float)strip.getHeight());
    }
    path.lineTo((float)strip.getRight(), bottom);
    path.closeSubPath();
    return path;
}

void drawStereoStrip(juce::Graphics& g, const juce::AudioBuffer<float>& audio, juce::Rectangle<int> strip)
{
    g.setColour(juce::Colour(0xff181e24));
    g.fillRect(strip);
    const auto mid = levelColumns(audio, strip.getWidth(), 1.0f);
    const auto side = levelColumns(audio, strip.getWidth(), -1.0f);
    g.setColour(midColour);
    g.fillPath(levelArea(mid, strip));
    g.setColour(sideColour.withAlpha(0.85f));
    g.fillPath(levelArea(side, strip));

    // Identical channels give exactly zero side, which converts to silentDb below the strip floor,
    // so the dry track gets this note.
    if (*std::max_element(side.begin(), side.end()) <= stripFloorDb)
    {
        g.setColour(dimText);
        g.setFont(juce::Font(legendTextHeight));
        g.drawText("no side signal: mono", strip.reduced(8), juce::Justification::topRight);
    }
}

void drawColumn(juce::Graphics& g, const DemoPicture::Track& track, juce::Rectangle<int> column,
                double sampleRate)
{
    g.setColour(textColour);
    g.setFont(juce::Font(20.0f, juce::Font::bold));
    // The column is used from top to bottom: title, spectrogram, gap, strip and time labels, 596
    // px in all.
    g.drawText(track.title, column.removeFromTop(titleHeight), juce::Justification::centredLeft);

    const auto spectrogram = column.removeFromTop(spectrogramHeight);
    drawSpectrogram(g, track.audio, spectrogram, sampleRate);
    drawFrequencyAxis(g, spectrogram);
    column.removeFromTop(stripGap);
    const auto strip = column.removeFromTop(stripHeight);
    drawStereoStrip(g, track.audio, strip);
    drawTimeAxis(g, strip, track.audio.getNumSamples() / sampleRate);
    column.removeFromTop(timeLabelHeight);

    g.setColour(panelBorder);
    g.drawRect(spectrogram.expanded(1));
    g.drawRect(strip.expanded(1));
}

// Writes the pieces one after the other, each in its own colour.
void drawLegendLine(juce::Graphics& g, juce::Rectangle<int> area,
                    std::initializer_list<std::pair<juce::Colour, juce::String>> pieces)
{
    const juce::Font font(legendTextHeight);
    g.setFont(font);
    for (const auto& [colour, text] : pieces)
    {
        g.setColour(colour);
        // Each piece takes its measured text width, rounded up, so the next piece starts where the
        // previous one ends.
        g.drawText(text, area.removeFromLeft((int)std::ceil(font.getStringWidthFloat(text))),
                   juce::Justification::centredLeft);
    }
}

void drawHeadingAndLegend(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> heading,
                          juce::Rectangle<int> legend)
{
    g.setColour(textColour);
    g.setFont(juce::Font(22.0f, juce::Font::bold));
    g.drawText(text, heading, juce::Justification::centredLeft);

    drawLegendLine(g, legend,
                   {{dimText, "Top: spectrogram of L+R, 60 Hz to 12 kHz, 100 dB range.   Bottom: level of "},
                    {midColour.brighter(0.6f), "L+R (mid)"},
                    {dimText, " and of "},
                    {sideColour, "L-R (side): the stereo width the chorus adds"},
                    {dimText, "."}});
}
} // namespace

namespace DemoPicture
{
juce::Image draw(const std::vector<Track>& tracks, double sampleRate)
{
    return draw(tracks, sampleRate, "Sorvia chorus: the same chord dry and through two factory presets",
                imageWidth);
}

juce::Image draw(const std::vector<Track>& tracks, double sampleRate, const juce::String& heading, int width)
{
    // Without a heading the image is shorter by exactly the heading and legend rows, so the
    // columns keep 608 px either way: 724 − 48 − 40 − 28 = 608, or 656 − 48 = 608.
    const int height = heading.isEmpty() ? imageHeight - headingHeight - titleHeight : imageHeight;
    juce::Image image(juce::Image::RGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(background);

    auto area = juce::Rectangle<int>(width, height).reduced(margin);
    if (heading.isNotEmpty())
    {
        const auto headingArea = area.removeFromTop(headingHeight);
        const auto legend = area.removeFromBottom(titleHeight);
        drawHeadingAndLegend(g, heading, headingArea, legend);
    }

    // This is the gutter for the first column's frequency labels; each later column gets its own
    // gutter inside the gap before it.
    area.removeFromLeft(axisLabelWidth);
    const int count = (int)tracks.size();
    const int columnWidth =
        (area.getWidth() - (count - 1) * (columnGap + axisLabelWidth)) / juce::jmax(1, count);
    for (const auto& track : tracks)
    {
        drawColumn(g, track, area.removeFromLeft(columnWidth), sampleRate);
        area.removeFromLeft(columnGap + axisLabelWidth);
    }
    return image;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream png;
    // Encoding first in memory means an encoding failure leaves the target file as it was.
    if (!juce::PNGImageFormat().writeImageToStream(image, png))
        return false;
    const juce::TemporaryFile temporary(file, juce::TemporaryFile::useHiddenFile);
    return temporary.getFile().replaceWithData(png.getData(), png.getDataSize()) &&
           temporary.overwriteTargetFileWithTemporary();
}
} // namespace DemoPicture
