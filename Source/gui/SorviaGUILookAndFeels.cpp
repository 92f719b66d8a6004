/*
 * Paints the plugin's custom controls with JUCE graphics: a rotary knob, the mode toggle buttons
 * and an icon power button. Each paint routine works out its geometry from the component's current
 * size, so the drawing scales with the layout, and picks colours both from local constants and
 * from PanelPalette. The knob and mode buttons look different depending on the look-and-feel's
 * powered flag, and the power button depends on its lit flag. Two helpers supply the rounded
 * stroke style and the centred arc path that the knob's arcs and the power symbol's ring both use.
 */
#include "gui/PanelPalette.h"
#include "gui/SorviaGUI.h"

using namespace PanelPalette;

namespace
{
// Curved joints and rounded end caps, so arcs and strokes end in round tips instead of square
// cuts.
juce::PathStrokeType roundedStroke(float thickness)
{
    return {thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded};
}

juce::Path arcPath(juce::Point<float> centre, float radius, float fromAngle, float toAngle)
{
    juce::Path arc;
    // Equal x and y radii give a circular arc with no rotation; JUCE measures the angles in
    // radians clockwise from 12 o'clock, and the final true starts the arc as a new sub-path.
    arc.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
    return arc;
}
} // namespace

//== Knobs =========================================================================================

juce::Font SorviaGUI::SorviaLookAndFeel::getLabelFont(juce::Label&)
{
    // A fixed height, whatever the label; the label argument is ignored.
    constexpr float labelFontHeight = 14.0f;
    return juce::Font(labelFontHeight, juce::Font::plain);
}

void SorviaGUI::SorviaLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float rotaryStartAngle,
                                                    float rotaryEndAngle, juce::Slider&)
{
    const juce::Colour ringFace{0xFF05070A}, ringOutline{0xFF3E4858};
    const juce::Colour bodyTopLeft{0xFF303944}, bodyBottomRight{0xFF0E1218};
    const juce::Colour highlightTop{0x1CFFFFFF}, highlightBottom{0x00FFFFFF};
    const juce::Colour trackColour{0xFF1E242D}, unpoweredArc{0xFF5F6876}, capColour{0xFF06080A};
    constexpr float ringInset = 0.08f, bodyInset = 0.22f, arcInset = 0.04f, highlightInset = 0.18f;
    constexpr float outlineRatio = 0.012f, minOutline = 1.0f;
    constexpr float trackThickness = 3.0f, arcThickness = 3.4f;
    constexpr float outerGlowThickness = 10.0f, innerGlowThickness = 6.0f;
    constexpr juce::uint8 outerGlowAlpha = 0x1F, innerGlowAlpha = 0x1A;
    constexpr float tealStop = 0.65f;
    constexpr float pointerWidthRatio = 0.03f, minPointerWidth = 2.0f, pointerLengthRatio = 0.28f;
    constexpr float capRatio = 0.08f, minCap = 7.0f;

    const float w = (float)width, h = (float)height;
    // All drawing lives in the largest square centred in the bounds. For a 100x60 slider, s is 60
    // and the square starts 20 px right of x and at y.
    const float s = juce::jmin(w, h);
    const juce::Rectangle<float> square{(float)x + w / 2 - s / 2, (float)y + h / 2 - s / 2, s, s};
    const auto centre = square.getCentre();
    // Insets are fractions of s. With s = 60 the ring is 50.4 wide, the body 33.6 and the arc box
    // 45.6, so the arc radius of 22.8 puts the arcs on the ring face outside the body.
    const auto ring = square.reduced(ringInset * s);
    const auto body = square.reduced(bodyInset * s);
    const auto arcBox = ring.reduced(arcInset * s);
    const float arcRadius = arcBox.getWidth() / 2;
    // Linear interpolation between the two limits: sliderPos 0 gives the start angle, 0.5 the
    // midpoint and 1 the end.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    g.setColour(ringFace);
    g.fillEllipse(ring);
    g.setColour(ringOutline);
    // The outline is at least 1 px, so small knobs still show it. At s = 60 the ratio gives 0.72,
    // which is raised to 1.
    g.drawEllipse(ring, juce::jmax(outlineRatio * s, minOutline));

    g.setGradientFill({bodyTopLeft, body.getTopLeft(), bodyBottomRight, body.getBottomRight(), false});
    g.fillEllipse(body);

    // This inset is relative to the body, not to s. A 33.6 body gives a highlight about 21.5 wide,
    // shaded top to bottom so it fades out downwards.
    const auto highlight = body.reduced(highlightInset * body.getWidth());
    g.setGradientFill({highlightTop, highlight.getCentreX(), highlight.getY(), highlightBottom,
                       highlight.getCentreX(), highlight.getBottom(), false});
    g.fillEllipse(highlight);

    g.setColour(trackColour);
    // The full-range track is drawn first so that the value arc stroked afterwards covers it.
    g.strokePath(arcPath(centre, arcRadius, rotaryStartAngle, rotaryEndAngle), roundedStroke(trackThickness));

    const auto valueArc = arcPath(centre, arcRadius, rotaryStartAngle, angle);
    // When powered, two wide translucent strokes go down before the thin gradient arc, so they
    // show as a glow around it; drawing them after would cover the arc.
    if (powered)
    {
        g.setColour(tealAccent.withAlpha(outerGlowAlpha));
        g.strokePath(valueArc, roundedStroke(outerGlowThickness));
        g.setColour(purpleAccent.withAlpha(innerGlowAlpha));
        g.strokePath(valueArc, roundedStroke(innerGlowThickness));

        // The gradient runs diagonally across the arc box from bottom-left to top-right, with a
        // teal stop added 65% of the way along.
        juce::ColourGradient arcGradient{greenAccent, arcBox.getBottomLeft(), blueAccent,
                                         arcBox.getTopRight(), false};
        arcGradient.addColour(tealStop, tealAccent);
        arcGradient.addColour(1.0, purpleAccent);
        g.setGradientFill(arcGradient);
        g.strokePath(valueArc, roundedStroke(arcThickness));
    }
    else
    {
        // When unpowered, the value arc is a flat colour at the track's thickness.
        g.setColour(unpoweredArc);
        g.strokePath(valueArc, roundedStroke(trackThickness));
    }

    const float pointerWidth = juce::jmax(pointerWidthRatio * s, minPointerWidth);
    const float pointerLength = pointerLengthRatio * s;
    juce::Path pointer;
    // The pointer is built standing straight up from the origin, from y = -length to 0. Rotating
    // it by the same clockwise-from-top angle and moving it to the centre lines its tip up with
    // the end of the value arc. At s = 60 it is 2 wide and 16.8 long.
    pointer.addRoundedRectangle(-pointerWidth / 2, -pointerLength, pointerWidth, pointerLength,
                                pointerWidth / 2);
    g.setColour(textColour);
    g.fillPath(pointer, juce::AffineTransform::rotation(angle).translated(centre));

    const float capDiameter = juce::jmax(capRatio * s, minCap);
    g.setColour(capColour);
    // The cap is drawn last, over the pointer's base. Its diameter is at least 7: at s = 60 the
    // ratio gives 4.8, so 7 is used.
    g.fillEllipse(juce::Rectangle<float>(capDiameter, capDiameter).withCentre(centre));
}

//== Mode buttons ==================================================================================

void SorviaGUI::ModeButtonLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                                        bool shouldDrawButtonAsHighlighted,
                                                        bool shouldDrawButtonAsDown)
{
    const juce::Colour activeFace{0xFF1A3848}, inactiveFace{0xFF12161C};
    constexpr float hoverBrighten = 0.05f, downBrighten = 0.08f;
    constexpr float activeTopBrighten = 0.12f, inactiveTopBrighten = 0.04f, bottomDarken = 0.2f;
    constexpr float cornerSize = 7.0f, outlineThickness = 1.0f, glowCornerSize = 8.0f;
    constexpr float faceInset = 0.5f, glowOverhang = 1.5f, glowGrowth = 4.0f;
    constexpr juce::uint8 activeOutlineAlpha = 0xCC, glowAlpha = 0x14;
    constexpr float textHeight = 13.5f;

    // One pixel comes off each size, and the face starts at 0.5, so the 1-px outline stays inside
    // the bounds. The clamp keeps zero-size buttons from getting negative sizes.
    const float w = juce::jmax((float)button.getWidth() - 1.0f, 0.0f);
    const float h = juce::jmax((float)button.getHeight() - 1.0f, 0.0f);
    const juce::Rectangle<float> face{faceInset, faceInset, w, h};
    // When unpowered, every button draws as inactive, even if its toggle state is on.
    const bool active = powered && button.getToggleState();

    auto base = active ? activeFace : inactiveFace;
    // The hover and down brightening stack, so a button pressed under the pointer gets both.
    if (shouldDrawButtonAsHighlighted)
        base = base.brighter(hoverBrighten);
    if (shouldDrawButtonAsDown)
        base = base.brighter(downBrighten);
    const auto top = base.brighter(active ? activeTopBrighten : inactiveTopBrighten);
    const auto bottom = base.darker(bottomDarken);

    g.setGradientFill({top, faceInset, faceInset, bottom, faceInset, h + faceInset, false});
    g.fillRoundedRectangle(face, cornerSize);

    g.setColour(active ? tealAccent.withAlpha(activeOutlineAlpha) : borderColour);
    g.drawRoundedRectangle(face, cornerSize, outlineThickness);

    if (active)
    {
        // Spills past the button and is clipped to it: tints the whole face, outline included.
        g.setColour(tealAccent.withAlpha(glowAlpha));
        // For an 80x30 button, w is 79 and the glow spans from -1.5 to 81.5 across, past both
        // edges of the button.
        g.fillRoundedRectangle({-glowOverhang, -glowOverhang, juce::jmax(w + glowGrowth, 0.0f),
                                juce::jmax(h + glowGrowth, 0.0f)},
                               glowCornerSize);
    }

    g.setColour(active ? textColour : captionColour);
    g.setFont(juce::Font(textHeight, juce::Font::bold));
    // The text is centred in the full local bounds, not the inset face. The final true shortens
    // text that is too long with an ellipsis.
    g.drawText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

//== Power button ==================================================================================

void SorviaGUI::IconButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                        bool shouldDrawButtonAsDown)
{
    const juce::Colour normalFace{0xFF121820}, hoverFace{0xFF1F252C}, downFace{0xFF2B3037};
    constexpr float faceInset = 1.0f, cornerSize = 8.0f, outlineThickness = 1.0f;
    constexpr float topBrighten = 0.08f, bottomDarken = 0.1f;
    constexpr float symbolInset = 0.3f, symbolRadiusRatio = 0.48f;
    constexpr float ringStart = 0.6911504f, ringEnd = 5.5920348f; // open at the top over 0.44 pi
    constexpr float stemTop = 1.18f, stemBottom = 0.15f;
    constexpr juce::uint8 glowAlpha = 0x24;
    constexpr float glowThickness = 4.8f, symbolThickness = 2.2f, unlitBrighten = 0.15f;

    // The face is inset by 1 px on every side, and the clamp stops tiny buttons from going
    // negative.
    const float w = juce::jmax((float)getWidth() - 2 * faceInset, 0.0f);
    const float h = juce::jmax((float)getHeight() - 2 * faceInset, 0.0f);
    const juce::Rectangle<float> face{faceInset, faceInset, w, h};

    // Pressed takes priority over hover.
    const auto base = shouldDrawButtonAsDown          ? downFace
                      : shouldDrawButtonAsHighlighted ? hoverFace
                                                      : normalFace;
    g.setGradientFill({base.brighter(topBrighten), faceInset, faceInset, base.darker(bottomDarken), faceInset,
                       faceInset + h, false});
    g.fillRoundedRectangle(face, cornerSize);
    g.setColour(borderColour);
    g.drawRoundedRectangle(face, cornerSize, outlineThickness);

    // The symbol box keeps the middle 40% of the face in each direction, and the radius uses its
    // shorter side. A 40x30 face gives a 16x12 box and a radius of 5.76.
    const auto symbolBox = face.reduced(symbolInset * w, symbolInset * h);
    const auto centre = symbolBox.getCentre();
    const float radius = symbolRadiusRatio * juce::jmin(symbolBox.getWidth(), symbolBox.getHeight());

    juce::Path ring;
    ring.addCentredArc(centre.x, centre.y, radius, radius, 0.0f, ringStart, ringEnd, true);
    juce::Path stem;
    // The stem runs from 1.18 radii above the centre down to 0.15 above it, so it rises through
    // the ring's top opening and stops short of the centre.
    stem.startNewSubPath(centre.x, centre.y - stemTop * radius);
    stem.lineTo(centre.x, centre.y - stemBottom * radius);

    auto symbolColour = dimTextColour.brighter(unlitBrighten);
    // When lit, wide translucent strokes of both paths go down first as a glow, and the thin
    // strokes on top switch to iconWhite.
    if (lit)
    {
        g.setColour(iconWhite.withAlpha(glowAlpha));
        g.strokePath(ring, roundedStroke(glowThickness));
        g.strokePath(stem, roundedStroke(glowThickness));
        symbolColour = iconWhite;
    }

    g.setColour(symbolColour);
    g.strokePath(ring, roundedStroke(symbolThickness));
    g.strokePath(stem, roundedStroke(symbolThickness));
}
