// sorvia-guide: writes the musician's guide (one HTML page and its media) from the product itself.
// The page's prose and layout come from a template; what the code knows comes from the code: the
// parameters with their ranges and defaults, the factory presets with their values, the fade
// lengths, the presets folders, sorvia-render's usage, and a gallery of the factory presets
// rendered through the plug-in's own processor as sorvia-render does.
//
//   sorvia-guide --template guide.html --texts texts.txt --out FOLDER

#include "../render/DemoPicture.h"
#include "../render/HostLikeRun.h"
#include "../render/RenderOptions.h"
#include "DryPhrase.h"

#include "AppDataFolder.h"
#include "engine/ChorusEngine.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <iostream>
#include <map>

namespace
{
constexpr double tailSeconds = 1.0;     // after the phrase: the chorus's own echo dies away
constexpr int pairPictureWidth = 1200;  // a dry/wet pair of spectrograms
constexpr int singlePictureWidth = 700; // one voicing
constexpr int vorbisQualityIndex = 4;   // Vorbis quality 0.4: about 100 kbit/s for these clips
constexpr float jpegQuality = 0.82f;
constexpr juce::uint32 oggStreamSerial = 0x536f7276; // "Sorv"
// Byte offsets inside an Ogg page header: the stream serial number, the page checksum, and the
// count of segment-table entries that follows the header.
constexpr size_t oggSerialOffset = 14, oggChecksumOffset = 22, oggSegmentCountOffset = 26;
const juce::String mediaFolderName = "media";

// Thrown by every step that cannot go on. main catches it, prints the message and exits with 1,
// which keeps failures apart from the usage exit code 2.
struct Failure
{
    juce::String message;
};

juce::String escape(const juce::String& text)
{
    // The ampersand is replaced first, so the entities added by the later replacements are not
    // escaped a second time.
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace("\"", "&quot;");
}

// "80s Shine" -> "80s-shine": file names and anchors.
juce::String slug(const juce::String& name)
{
    // Each character that is not a letter or digit becomes one dash, without merging runs. The
    // result is as long as the name, and two dashes appear where two such characters stand
    // together.
    juce::String result;
    for (const auto character : name.toLowerCase())
        result << (juce::CharacterFunctions::isLetterOrDigit(character)
                       ? juce::String::charToString(character)
                       : juce::String("-"));
    return result;
}

// Up to three decimals, no trailing zeros: 0.85, 45, 1.65.
juce::String number(double value)
{
    // Example: 45.0 is formatted as "45.000", and trailing zeros and then the point are dropped,
    // giving "45". 0.85 becomes "0.850" and then "0.85".
    auto text = juce::String(value, 3);
    while (text.containsChar('.') && (text.endsWithChar('0') || text.endsWithChar('.')))
        text = text.dropLastCharacters(1);
    return text;
}

// What the texts file says about each control (its unit and what turning it up does) and about
// each factory preset (its character). Lines: "control <id> | <unit> | <text>" and
// "preset <name> | <text>"; '#' starts a comment line.
struct Texts
{
    std::map<juce::String, std::pair<juce::String, juce::String>> controls; // id -> unit, text
    std::map<juce::String, juce::String> presets;                           // name -> text
};

// Throws on the first malformed line, naming the file and the line. A later line with the same id
// or name replaces an earlier one, because entries are stored by map assignment.
Texts readTexts(const juce::File& file)
{
    if (!file.existsAsFile())
        throw Failure{"cannot read " + file.getFullPathName()};
    Texts texts;
    juce::StringArray lines;
    lines.addLines(file.loadFileAsString());
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto line = lines[i].trim();
        if (line.isEmpty() || line.startsWithChar('#'))
            continue;
        // No quote characters are given, so every '|' splits. A text containing '|' therefore
        // changes the field count and is refused below.
        auto fields = juce::StringArray::fromTokens(line, "|", "");
        for (auto& field : fields)
            field = field.trim();
        const auto where = file.getFileName() + ":" + juce::String(i + 1) + ": ";
        // The prefix and the field count decide the kind together: a control line needs three
        // fields and a preset line two. The key is whatever follows the first space, trimmed.
        if (fields[0].startsWith("control ") && fields.size() == 3)
            texts.controls[fields[0].fromFirstOccurrenceOf(" ", false, false).trim()] = {fields[1],
                                                                                         fields[2]};
        else if (fields[0].startsWith("preset ") && fields.size() == 2)
            texts.presets[fields[0].fromFirstOccurrenceOf(" ", false, false).trim()] = fields[1];
        else
            throw Failure{where +
                          "neither \"control <id> | <unit> | <text>\" nor \"preset <name> | <text>\""};
    }
    return texts;
}

// One control as the host sees it, in layout order.
struct Control
{
    juce::String id, name, range, defaultValue, unit, text;
};

juce::String withUnit(const juce::String& value, const juce::String& unit)
{
    // Example: "45" with "%" gives "45 %", with "Hz" it gives "45 Hz", and an empty unit leaves
    // "45" bare.
    return unit.isEmpty() ? value : value + (unit == "%" ? " %" : " " + unit);
}

// Parameters that are not ranged are skipped. Every ranged parameter must have a text, and every
// control text must then match a ranged parameter, so the texts file and the plug-in are checked
// against each other in both directions.
std::vector<Control> readControls(SorviaAudioProcessor& processor, const Texts& texts)
{
    std::vector<Control> controls;
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
        if (ranged == nullptr)
            continue;
        Control control;
        control.id = ranged->getParameterID();
        control.name = ranged->getName(64);
        const auto text = texts.controls.find(control.id);
        if (text == texts.controls.end())
            throw Failure{"the texts say nothing about the control \"" + control.id + "\""};
        control.unit = text->second.first;
        control.text = text->second.second;

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(ranged))
        {
            juce::StringArray choices;
            for (const auto& name : choice->choices)
                choices.add(name.toUpperCase());
            control.range = choices.joinIntoString(" or ");
            // The default is stored normalised. convertFrom0to1 maps it to the choice index as a
            // float, and rounding picks the entry it names.
            control.defaultValue =
                choice->choices[juce::roundToInt(ranged->convertFrom0to1(ranged->getDefaultValue()))]
                    .toUpperCase();
        }
        else if (dynamic_cast<juce::AudioParameterBool*>(ranged) != nullptr)
        {
            control.range = "off or on";
            control.defaultValue = ranged->getDefaultValue() >= 0.5f ? "on" : "off";
        }
        else
        {
            const auto& range = ranged->getNormalisableRange();
            // Only the end of the range carries the unit. Example: start 0, end 100 and unit "%"
            // give "0 to 100 %".
            control.range = number(range.start) + " to " + withUnit(number(range.end), control.unit);
            control.defaultValue =
                withUnit(number(ranged->convertFrom0to1(ranged->getDefaultValue())), control.unit);
        }
        controls.push_back(control);
    }
    for (const auto& [id, unitAndText] : texts.controls)
        if (std::none_of(controls.begin(), controls.end(), [&](const Control& c) { return c.id == id; }))
            throw Failure{"the texts describe a control the plug-in does not have: \"" + id + "\""};
    return controls;
}

// A control's current value as the guide writes it: "MODERN", "on", "0.85 Hz", "45 %".
juce::String currentValue(SorviaAudioProcessor& processor, const Control& control)
{
    // Reads the live parameter from the processor's tree rather than the Control, so after a
    // preset load the value shown is the preset's, not the default.
    auto* parameter = processor.parameters.getParameter(control.id);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*>(parameter))
        return choice->getCurrentChoiceName().toUpperCase();
    if (auto* toggle = dynamic_cast<juce::AudioParameterBool*>(parameter))
        return toggle->get() ? "on" : "off";
    return withUnit(number(parameter->convertFrom0to1(parameter->getValue())), control.unit);
}

//== Media =========================================================================================

juce::AudioBuffer<float> render(SorviaAudioProcessor& processor, const juce::AudioBuffer<float>& dry)
{
    processor.setSpectrumAnalysisEnabled(false);
    return renderThroughProcessor(processor, dry, DryPhrase::sampleRate, RenderOptions::defaultBlockSize, 0);
}

// The Ogg page checksum: CRC-32 with the polynomial 0x04c11db7, not reflected, starting at 0.
juce::uint32 oggChecksum(const juce::uint8* data, size_t size)
{
    juce::uint32 crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= (juce::uint32)data[i] << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// JUCE numbers each Ogg stream it writes at random; the guide's clips get one fixed number (and
// each page its checksum again), so the same sources give the same packages, byte for byte.
void giveOggStreamFixedSerial(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
        throw Failure{"cannot read " + file.getFullPathName()};
    auto* data = static_cast<juce::uint8*>(bytes.getData());
    size_t page = 0;
    // Walks the file page by page for as long as a page header, up to its segment-count byte, lies
    // inside the data.
    while (page + oggSegmentCountOffset < bytes.getSize())
    {
        if (std::memcmp(data + page, "OggS", 4) != 0)
            throw Failure{file.getFullPathName() + " is not an Ogg stream"};
        const size_t segments = data[page + oggSegmentCountOffset];
        // A page's length is the 27-byte header, plus one lacing byte per segment, plus the sum of
        // the lacing values. Example: two segments of 255 and 10 give 27 + 2 + 265 = 294 bytes.
        size_t length = oggSegmentCountOffset + 1 + segments;
        for (size_t i = 0; i < segments && page + oggSegmentCountOffset + 1 + i < bytes.getSize(); ++i)
            length += data[page + oggSegmentCountOffset + 1 + i];
        if (page + length > bytes.getSize())
            throw Failure{file.getFullPathName() + " ends inside an Ogg page"};
        // The serial is written little-endian and the checksum field is zeroed first, because the
        // page checksum is computed over the whole page with that field at zero.
        for (size_t i = 0; i < 4; ++i)
        {
            data[page + oggSerialOffset + i] = (juce::uint8)(oggStreamSerial >> (8 * i));
            data[page + oggChecksumOffset + i] = 0;
        }
        const auto checksum = oggChecksum(data + page, length);
        for (size_t i = 0; i < 4; ++i)
            data[page + oggChecksumOffset + i] = (juce::uint8)(checksum >> (8 * i));
        page += length;
    }
    if (!file.replaceWithData(bytes.getData(), bytes.getSize()))
        throw Failure{"cannot write " + file.getFullPathName()};
}

void writeVorbis(const juce::AudioBuffer<float>& audio, const juce::File& file)
{
    file.deleteFile();
    juce::OggVorbisAudioFormat format;
    // Kept in a unique_ptr until a writer exists, so the stream is freed if the file cannot be
    // opened or createWriterFor fails.
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (stream->openedOk())
        writer.reset(format.createWriterFor(stream.get(), DryPhrase::sampleRate,
                                            (unsigned int)audio.getNumChannels(), 16, {},
                                            vorbisQualityIndex));
    if (writer == nullptr)
        throw Failure{"cannot write " + file.getFullPathName()};
    stream.release(); // the writer owns it now
    if (!writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()))
        throw Failure{"cannot write " + file.getFullPathName()};
    // Destroying the writer finishes and closes the file before it is read back and rewritten with
    // the fixed serial.
    writer.reset();
    giveOggStreamFixedSerial(file);
}

// Spectrograms are noise-like pictures: JPEG keeps them a tenth of a PNG's size.
void writeJpeg(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::JPEGImageFormat format;
    format.setQuality(jpegQuality);
    juce::FileOutputStream stream(file);
    if (!stream.openedOk() || !format.writeImageToStream(image, stream))
        throw Failure{"cannot write " + file.getFullPathName()};
}

juce::String imageTag(const juce::String& path, const juce::Image& image, const juce::String& alt)
{
    return "<img src=\"" + path + "\" width=\"" + juce::String(image.getWidth()) + "\" height=\"" +
           juce::String(image.getHeight()) + "\" alt=\"" + escape(alt) + "\">";
}

juce::String audioTag(const juce::String& path, const juce::String& label)
{
    return "<audio controls preload=\"metadata\" src=\"" + path + "\" aria-label=\"" + escape(label) +
           "\">Your browser cannot play Ogg Vorbis: <a href=\"" + path + "\">download the clip</a>.</audio>";
}

//== The page's generated parts ====================================================================

juce::String controlsSection(const std::vector<Control>& controls)
{
    juce::String html =
        "<table class=\"controls\">\n<thead><tr><th>Control</th><th>Range</th><th>Default</th>"
        "<th>What turning it up does</th></tr></thead>\n<tbody>\n";
    for (const auto& control : controls)
        html << "<tr id=\"control-" << control.id << "\"><th scope=\"row\">" << escape(control.name)
             << "</th><td>" << escape(control.range) << "</td><td>" << escape(control.defaultValue)
             << "</td><td>" << control.text << "</td></tr>\n";
    return html + "</tbody>\n</table>";
}

struct PresetEntry
{
    juce::String name, character;
    std::vector<juce::String> values; // in the controls' order
};

juce::String presetTable(const std::vector<Control>& controls, const std::vector<PresetEntry>& presets)
{
    juce::String html = "<table class=\"presets\">\n<thead><tr><th>Preset</th>";
    for (const auto& control : controls)
        html << "<th>" << escape(control.name) << "</th>";
    html << "</tr></thead>\n<tbody>\n";
    for (const auto& preset : presets)
    {
        // The link target uses the same slug as the gallery section's id in renderPresets, so each
        // row jumps to its preset's clip.
        html << "<tr><th scope=\"row\"><a href=\"#preset-" << slug(preset.name) << "\">"
             << escape(preset.name) << "</a></th>";
        for (const auto& value : preset.values)
            html << "<td>" << escape(value) << "</td>";
        html << "</tr>\n";
    }
    return html + "</tbody>\n</table>";
}

class GuideWriter
{
public:
    // readTexts runs in the initialiser list, so a missing or malformed texts file throws before
    // anything on disk is deleted or written.
    GuideWriter(const juce::File& templateFile, const juce::File& textsFile, const juce::File& outFolder)
        : pageTemplate(templateFile), texts(readTexts(textsFile)), out(outFolder),
          media(out.getChildFile(mediaFolderName))
    {
    }

    void write()
    {
        if (!pageTemplate.existsAsFile())
            throw Failure{"cannot read " + pageTemplate.getFullPathName()};
        // A failed run leaves no page behind that would show another run's media.
        out.getChildFile("index.html").deleteFile();
        // Media is wiped and recreated on each run, so no clip from an earlier run or an earlier
        // set of presets stays beside the new page.
        media.deleteRecursively();
        if (media.createDirectory().failed())
            throw Failure{"cannot create " + media.getFullPathName()};

        // A processor at its defaults supplies the controls, the factory preset names, the version
        // and the product folder names.
        SorviaAudioProcessor defaults;
        const auto controls = readControls(defaults, texts);
        // Must run before renderPresets, which looks up each preset's text without checking the
        // result and relies on this call having found one for every name.
        checkPresetTexts(defaults.getFactoryPresetNames());
        const auto dry = DryPhrase::synthesise(tailSeconds);
        writeVorbis(dry, media.getChildFile("dry.ogg"));

        std::map<juce::String, juce::String> fields;
        fields["VERSION"] = escape(defaults.product.version);
        fields["CONTROLS"] = controlsSection(controls);
        fields["MODES"] = modePictures(dry);
        fields["DRY_CLIP"] = audioTag(mediaFolderName + "/dry.ogg", "The dry phrase");
        fields["FADE_OUT_MS"] = number(ChorusEngine::fadeOutSeconds * 1000.0);
        fields["FADE_IN_MS"] = number(ChorusEngine::fadeInSeconds * 1000.0);
        fields["FADE_TOTAL_MS"] =
            number((ChorusEngine::fadeOutSeconds + ChorusEngine::fadeInSeconds) * 1000.0);
        fields["RENDER_USAGE"] = escape(renderUsage().trimEnd());
        // Example: 4 chords × 4 notes × 0.25 s give 4 s, the ring adds 1.6 s and the tail 1 s, so
        // 316800 samples at 48000 Hz. Rounded to tenths, that is shown as 6.6.
        fields["PHRASE_SECONDS"] =
            number(std::round(dry.getNumSamples() / DryPhrase::sampleRate * 10.0) / 10.0);

        const auto& product = defaults.product;
        // Joined with '/' for the Linux path and '\' for the Windows path, with the same four
        // parts: maker folder, product name, version folder and presets folder name.
        const auto versionPath =
            juce::StringArray{product.makerFolder, product.name, "version_" + product.version,
                              AppDataFolder::presetsFolderName};
        fields["PRESET_FOLDER_LINUX"] = escape("~/.config/" + versionPath.joinIntoString("/"));
        fields["PRESET_FOLDER_WINDOWS"] = escape("%APPDATA%\\" + versionPath.joinIntoString("\\"));
        fields["VERSION_FOLDER_NAME"] = escape("version_" + product.version);

        // renderPresets also appends every section to the gallery member, which is read just
        // below. The gallery field therefore has to be filled after this call.
        const auto presets = renderPresets(controls, dry);
        fields["PRESET_COUNT"] = juce::String((int)presets.size());
        fields["PRESET_TABLE"] = presetTable(controls, presets);
        fields["GALLERY"] = gallery;

        writePage(fields);
    }

private:
    // Before anything is rendered: one text for each factory preset, and none for another name.
    void checkPresetTexts(const juce::StringArray& names) const
    {
        for (const auto& name : names)
            if (texts.presets.count(name) == 0)
                throw Failure{"the texts say nothing about the factory preset \"" + name + "\""};
        for (const auto& [name, text] : texts.presets)
            if (!names.contains(name))
                throw Failure{"the texts describe a factory preset the plug-in does not have: \"" + name +
                              "\""};
    }

    juce::String modePictures(const juce::AudioBuffer<float>& dry)
    {
        juce::String html = "<div class=\"modes\">\n";
        // A fresh processor for each mode, so every other control stays at its default, as the
        // caption states.
        for (const int mode : {ParameterIDs::classicMode, ParameterIDs::modernMode})
        {
            SorviaAudioProcessor processor;
            processor.setParameterValue(ParameterIDs::mode, (float)mode);
            auto* choice = dynamic_cast<juce::AudioParameterChoice*>(
                processor.parameters.getParameter(ParameterIDs::mode));
            // The upper-cased choice name labels the caption, the alt text and, through slug, the
            // picture's file name.
            const auto name = choice->getCurrentChoiceName().toUpperCase();
            const auto image = DemoPicture::draw({{name, render(processor, dry)}}, DryPhrase::sampleRate, {},
                                                 singlePictureWidth);
            const auto file = "mode-" + slug(name) + ".jpg";
            writeJpeg(image, media.getChildFile(file));
            html << "<figure>"
                 << imageTag(mediaFolderName + "/" + file, image,
                             "Spectrogram and stereo level of the phrase in " + name)
                 << "<figcaption>" << name << ", every other control at its default</figcaption></figure>\n";
        }
        return html + "</div>";
    }

    std::vector<PresetEntry> renderPresets(const std::vector<Control>& controls,
                                           const juce::AudioBuffer<float>& dry)
    {
        std::vector<PresetEntry> presets;
        SorviaAudioProcessor names;
        for (const auto& name : names.getFactoryPresetNames())
        {
            const auto character = texts.presets.find(name);
            // A fresh processor for each preset, so nothing one preset sets can carry into the
            // next preset's values or render.
            SorviaAudioProcessor processor;
            processor.loadFactoryPreset(name);
            PresetEntry entry{name, character->second, {}};
            for (const auto& control : controls)
                entry.values.push_back(currentValue(processor, control));
            const auto wet = render(processor, dry);

            const auto file = slug(name);
            const auto image =
                DemoPicture::draw({{"Dry", dry}, {name, wet}}, DryPhrase::sampleRate, {}, pairPictureWidth);
            writeJpeg(image, media.getChildFile(file + ".jpg"));
            writeVorbis(wet, media.getChildFile(file + ".ogg"));

            juce::StringArray settings;
            // values was filled in the controls' order, so index i pairs each control's name with
            // its value for the settings line.
            for (size_t i = 0; i < controls.size(); ++i)
                settings.add(controls[i].name + " " + entry.values[i]);
            gallery << "<section class=\"preset\" id=\"preset-" << file << "\">\n<h3>" << escape(name)
                    << "</h3>\n"
                    << "<p class=\"character\">" << entry.character << "</p>\n"
                    << "<p class=\"settings\">" << escape(settings.joinIntoString(" · ")) << "</p>\n"
                    << audioTag(mediaFolderName + "/" + file + ".ogg", "The phrase through " + name) << "\n"
                    << imageTag(mediaFolderName + "/" + file + ".jpg", image,
                                "Spectrograms of the phrase dry and through " + name)
                    << "\n</section>\n";
            presets.push_back(entry);
        }
        return presets;
    }

    // Each field must have its @@NAME@@ placeholder in the template, and no @@ may remain after
    // all replacements. Either mismatch throws before index.html is written, and write has already
    // deleted the old page.
    void writePage(const std::map<juce::String, juce::String>& fields)
    {
        auto page = pageTemplate.loadFileAsString();
        for (const auto& [name, value] : fields)
        {
            const auto placeholder = "@@" + name + "@@";
            if (!page.contains(placeholder))
                throw Failure{pageTemplate.getFileName() + " has no " + placeholder};
            page = page.replace(placeholder, value);
        }
        if (page.contains("@@"))
            throw Failure{
                pageTemplate.getFileName() + " has a placeholder nothing fills: @@" +
                page.fromFirstOccurrenceOf("@@", false, false).upToFirstOccurrenceOf("@@", true, false)};
        const auto index = out.getChildFile("index.html");
        // Written with '\n' line endings on every platform, so the same sources give the same
        // page.
        if (!index.replaceWithText(page, false, false, "\n"))
            throw Failure{"cannot write " + index.getFullPathName()};
    }

    juce::File pageTemplate;
    Texts texts;
    juce::File out, media;
    juce::String gallery;
};
} // namespace

int main(int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    // Returns the argument after the option's first occurrence. It returns empty when the option
    // is missing or is the last argument, and the check below reports that as a usage error.
    const auto option = [&](const char* name)
    {
        const int index = arguments.indexOf(name);
        return index >= 0 && index + 1 < arguments.size() ? arguments[index + 1] : juce::String();
    };
    const auto templatePath = option("--template"), textsPath = option("--texts"), outPath = option("--out");
    if (templatePath.isEmpty() || textsPath.isEmpty() || outPath.isEmpty())
    {
        std::cerr << "usage: sorvia-guide --template guide.html --texts texts.txt --out FOLDER" << std::endl;
        return 2;
    }

    // The processor's parameter tree expects JUCE's message manager to exist.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    try
    {
        // Paths are resolved against the working directory, so relative paths are accepted, and
        // getChildFile returns an absolute path unchanged.
        GuideWriter(cwd.getChildFile(templatePath), cwd.getChildFile(textsPath), cwd.getChildFile(outPath))
            .write();
    }
    catch (const Failure& failure)
    {
        std::cerr << "sorvia-guide: " << failure.message << std::endl;
        return 1;
    }
    std::cout << "Guide written to " << cwd.getChildFile(outPath).getChildFile("index.html").getFullPathName()
              << std::endl;
    return 0;
}
