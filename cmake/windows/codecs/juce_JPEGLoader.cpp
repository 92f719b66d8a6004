// Stand-in for JUCE's JPEG codec in the Windows build, which has no libjpeg to link: JPEG data
// is still recognised, but decoding gives an invalid image and encoding fails. The plug-in's
// only image is an SVG, so nothing it does reaches this code.

namespace juce
{

JPEGImageFormat::JPEGImageFormat() : quality(-1.0f)
{
}
JPEGImageFormat::~JPEGImageFormat()
{
}

void JPEGImageFormat::setQuality(float newQuality)
{
    quality = newQuality;
}

String JPEGImageFormat::getFormatName()
{
    return "JPEG";
}
bool JPEGImageFormat::usesFileExtension(const File& f)
{
    return f.hasFileExtension("jpeg;jpg");
}

bool JPEGImageFormat::canUnderstand(InputStream& in)
{
    constexpr int markerSize = 3;
    uint8 header[markerSize];
    return in.read(header, markerSize) == markerSize && header[0] == 0xff && header[1] == 0xd8 &&
           header[2] == 0xff;
}

Image JPEGImageFormat::decodeImage(InputStream&)
{
    return {};
}
bool JPEGImageFormat::writeImageToStream(const Image&, OutputStream&)
{
    return false;
}

} // namespace juce
