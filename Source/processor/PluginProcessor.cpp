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

    raw.power = parameters.getRawParameterValue(ParameterIDs::power);
    raw.mode = parameters.getRawParameterValue(ParameterIDs::mode);
    raw.rate = parameters.getRawParameterValue(ParameterIDs::rate);
    raw.depth = parameters.getRawParameterValue(ParameterIDs::depth);
    raw.mix = parameters.getRawParameterValue(ParameterIDs::mix);
    raw.tone = parameters.getRawParameterValue(ParameterIDs::tone);
    raw.width = parameters.getRawParameterValue(ParameterIDs::width);
    raw.voice = parameters.getRawParameterValue(ParameterIDs::voice);

    for (auto* id : ParameterIDs::all)
        if (parameters.getParameter(id) != nullptr)
            parameters.addParameterListener(id, this);
}

SorviaAudioProcessor::~SorviaAudioProcessor()
{
    for (auto* id : ParameterIDs::all)
        parameters.removeParameterListener(id, this);
}

const juce::String SorviaAudioProcessor::getName() const
{
    return product.name;
}

void SorviaAudioProcessor::releaseResources()
{
}

double SorviaAudioProcessor::getTailLengthSeconds() const
{
    return tailSeconds;
}

bool SorviaAudioProcessor::acceptsMidi() const
{
    return false;
}

bool SorviaAudioProcessor::producesMidi() const
{
    return false;
}

bool SorviaAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* SorviaAudioProcessor::createEditor()
{
    return new SorviaAudioProcessorEditor(*this);
}

bool SorviaAudioProcessor::hasEditor() const
{
    return true;
}

int SorviaAudioProcessor::getNumPrograms()
{
    return 1;
}

int SorviaAudioProcessor::getCurrentProgram()
{
    return 0;
}

void SorviaAudioProcessor::setCurrentProgram(int)
{
}

const juce::String SorviaAudioProcessor::getProgramName(int)
{
    return programName;
}

void SorviaAudioProcessor::changeProgramName(int, const juce::String&)
{
}

bool SorviaAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

void SorviaAudioProcessor::parameterChanged(const juce::String& parameterID, float newValue)
{
    if (applyingPreset.load())
        return;
    currentPresetModified.store(true);

    // Host automation of power or mode must be heard. Our own code posts its own request
    // (or deliberately none while a preset or state is applied). Only atomics are touched,
    // so this is safe on whatever thread the host changes the parameter.
    if (!settingParameterValue.load() && !suppressEngineRequests.load())
        postRequestForParameter(parameterID, newValue);
}

float SorviaAudioProcessor::readRaw(const std::atomic<float>* value)
{
    return value != nullptr ? value->load(std::memory_order_relaxed) : 0.0f;
}

bool SorviaAudioProcessor::isPowerOn() const
{
    return raw.power != nullptr && readRaw(raw.power) >= ParameterIDs::powerOnThreshold;
}

int SorviaAudioProcessor::getMode() const
{
    return raw.mode != nullptr ? juce::roundToInt(readRaw(raw.mode)) : ParameterIDs::classicMode;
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

    settingParameterValue.store(true);
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
    settingParameterValue.store(false);

    if (!suppressEngineRequests.load())
        postRequestForParameter(parameterID, value);
}

void SorviaAudioProcessor::postRequestForParameter(const juce::String& parameterID, float value)
{
    if (parameterID == ParameterIDs::power)
        requestEngineTransition(value >= ParameterIDs::powerOnThreshold ? 1 : 0, false,
                                juce::jlimit(0, 1, activeMode.load(std::memory_order_relaxed)));
    else if (parameterID == ParameterIDs::mode)
        requestEngineTransition(isPowerOn() ? 1 : 0, true, juce::jlimit(0, 1, juce::roundToInt(value)));
}

void SorviaAudioProcessor::copySpectrumBands(SpectrumAnalyser::Bands& destination) const
{
    analyser.copyBands(destination);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new SorviaAudioProcessor();
}
