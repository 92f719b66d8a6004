#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"
#include "processor/ParameterIDs.h"

namespace
{
constexpr double tailSeconds = 2.0;
const juce::String parametersType{"PARAMETERS"};
// The VST3 wrapper publishes a program list even for one program, and validators reject a
// program without a name.
const juce::String programName{"Default"};
} // namespace

SorviaAudioProcessor::SorviaAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, nullptr, juce::Identifier(parametersType), createParameterLayout()),
      presetStore(product)
{
    presetStore.createFolders();
    engine.setSpectrumAnalysisEnabled(false); // until a display opens

    raw = {parameters.getRawParameterValue(ParameterIDs::power),
           parameters.getRawParameterValue(ParameterIDs::mode),
           parameters.getRawParameterValue(ParameterIDs::rate),
           parameters.getRawParameterValue(ParameterIDs::depth),
           parameters.getRawParameterValue(ParameterIDs::mix),
           parameters.getRawParameterValue(ParameterIDs::tone),
           parameters.getRawParameterValue(ParameterIDs::width),
           parameters.getRawParameterValue(ParameterIDs::voice)};

    for (auto* id : ParameterIDs::all)
    {
        jassert(parameters.getRawParameterValue(id) != nullptr);
        parameters.addParameterListener(id, this);
    }
}

SorviaAudioProcessor::~SorviaAudioProcessor()
{
    for (auto* id : ParameterIDs::all)
        parameters.removeParameterListener(id, this);
}

double SorviaAudioProcessor::getTailLengthSeconds() const
{
    return tailSeconds;
}

juce::AudioProcessorEditor* SorviaAudioProcessor::createEditor()
{
    return new SorviaAudioProcessorEditor(*this);
}

const juce::String SorviaAudioProcessor::getProgramName(int)
{
    return programName;
}

bool SorviaAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

void SorviaAudioProcessor::parameterChanged(const juce::String& parameterID, float)
{
    if (applyingPreset.isHeldByCallingThread())
        return;
    currentPreset.markModified();

    // Host automation of power or mode must be heard; setParameterValue posts its own request.
    // Only atomics are touched, so this is safe on whatever thread the host changes the parameter.
    if (!settingParameterValue.isHeldByCallingThread())
        postRequestForParameter(parameterID);
}

bool SorviaAudioProcessor::isPowerOn() const
{
    return raw.power->load(std::memory_order_relaxed) >= ParameterIDs::powerOnThreshold;
}

int SorviaAudioProcessor::getMode() const
{
    return juce::roundToInt(raw.mode->load(std::memory_order_relaxed));
}

VoicingMode SorviaAudioProcessor::modeParameterVoicing() const
{
    return getMode() >= ParameterIDs::modernMode ? VoicingMode::modern : VoicingMode::classic;
}

void SorviaAudioProcessor::sanitiseModeParameter()
{
    const int mode = getMode();
    if (mode != ParameterIDs::classicMode && mode != ParameterIDs::modernMode)
        setParameterValue(ParameterIDs::mode, (float)ParameterIDs::modernMode);
}

void SorviaAudioProcessor::setParameterValue(const juce::String& parameterID, float value)
{
    auto* parameter = parameters.getParameter(parameterID);
    if (parameter == nullptr)
        return;

    {
        // Inside a gesture, as a knob's change is, so that a host recording automation in touch,
        // latch or write mode records it.
        const ThreadMark::Scope setting(settingParameterValue);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
        parameter->endChangeGesture();
    }

    if (!applyingPreset.isHeldByCallingThread())
        postRequestForParameter(parameterID);
}

// A switch asks the engine for what the power and mode parameters hold when it is posted, so
// whatever order a host sends them in, from whatever threads, the engine ends up playing what the
// parameters say.
void SorviaAudioProcessor::postRequestForParameter(const juce::String& parameterID)
{
    if (parameterID == ParameterIDs::power)
        postEngineRequest(false);
    else if (parameterID == ParameterIDs::mode)
        postEngineRequest(true);
}

void SorviaAudioProcessor::postEngineRequest(bool resetVoices)
{
    engine.postLatest(
        [this, resetVoices] {
            return EngineRequest{isPowerOn(), resetVoices, modeParameterVoicing()};
        });
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SorviaAudioProcessor();
}
