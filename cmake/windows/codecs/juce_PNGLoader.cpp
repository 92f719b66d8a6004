// Stand-in for JUCE's PNG codec in the Windows build, which has no libpng to link: PNG data is
// still recognised, but decoding gives an invalid image and encoding fails. The plug-in's only
// image is an SVG, so nothing it does reaches this code.

namespace juce
{

PNGImageFormat::PNGImageFormat()
{
}
PNGImageFormat::~PNGImageFormat()
{
}

String PNGImageFormat::getFormatName()
{
    return "PNG";
}
bool PNGImageFormat::usesFileExtension(const File& f)
{
    return f.hasFileExtension("png");
}

bool PNGImageFormat::canUnderstand(InputStream& in)
{
    constexpr int signatureSize = 4;
    char header[signatureSize];
    return in.read(header, signatureSize) == signatureSize && header[1] == 'P' && header[2] == 'N' &&
           header[3] == 'G';
}

Image PNGImageFormat::decodeImage(InputStream&)
{
    return {};
}
bool PNGImageFormat::writeImageToStream(const Image&, OutputStream&)
{
    return false;
}

} // namespace juce
