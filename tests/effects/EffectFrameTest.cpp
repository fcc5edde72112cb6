// The image, text, render-target and copy effects drawn by the application
// on the real driver: an archive built through the system's writers, loaded
// by the application, rendered at chosen times, pixels read back. Between
// frames a test changes the loaded effects' parameters the way a stored
// track would set them.
#include "examples/DemoBuilder.h"
#include "examples/Parameters.h"
#include "effects/CopyTextureEffect.h"
#include "effects/ImageEffect.h"
#include "effects/RenderTargetEffect.h"
#include "effects/TextEffect.h"
#include "render/FontLibrary.h"
#include "render/TextureLibrary.h"
#include "support/TempDir.h"
#include "support/Timing.h"
#include "support/TrackHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <random>

namespace {

using Core::Ref;
using Example::setChoice;
using Example::setFloat;
using Example::setInteger;
using Example::setString;
using Example::setVector2;
using Example::setVector4;
using TestSupport::describe;
using TestSupport::Pixel;

// 64 x 64: red top left, green top right, blue bottom left, white bottom right.
Example::Picture quadrants()
{
    // Tightly packed RGB rows of 3 bytes per pixel, row 0 first.
    Example::Picture p;
    p.width = p.height = 64;
    p.pixels.resize(64 * 64 * 3);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* q = &p.pixels[(y * 64 + x) * 3];
            const bool right = x >= 32;
            const bool bottom = y >= 32;
            // Red is lit where right equals bottom: top left (neither) gives pure red, and bottom
            // right (both) has red, green and blue lit, so white.
            q[0] = right == bottom ? 255 : 0;
            q[1] = right ? 255 : 0;
            q[2] = bottom ? 255 : 0;
        }
    return p;
}

const Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// Compares red, green and blue only, ignoring alpha, each within the tolerance.
bool near(const Pixel& got, const Pixel& want, int tolerance = 6)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > tolerance)
            return false;
    return true;
}

bool nearlyBlack(const Pixel& p)
{
    // Each colour channel below 8 counts as black.
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

std::string fontFile()
{
    // Reads the font file bytes from a fixed system path, so the text tests need that font
    // installed.
    return TestSupport::TempDir::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

// --- Image effect -------------------------------------------------------

class ImageEffectTest : public ::testing::Test {
protected:
    static std::string archive()
    {
        Example::DemoBuilder demo;
        demo.addPicture("quad.png", quadrants());
        Ref<EFX::Track> track(new EFX::Track);
        track->setInterval({0.0f, 100.0f});
        Ref<EFX::ImageEffect> image(new EFX::ImageEffect);
        image->setInterval({0.0f, 100.0f});
        setString(*image, "Texture", "quad.png");
        // "src" draws the picture without blending with the cleared frame, so quadrant colours
        // read back unchanged.
        setChoice(*image, "DrawMode", "src");
        track->addChild(image);
        demo.setTrack(track);
        return demo.bytes();
    }

    // An axis-aligned box from (x0, y0) to (x1, y1), exclusive: the pixels
    // just inside its corners are drawn, those just outside are not.
    void expectBox(int x0, int y0, int x1, int y1)
    {
        const int inside[][2] = {{x0, y0}, {x1 - 1, y0}, {x0, y1 - 1}, {x1 - 1, y1 - 1}};
        for (const auto& p : inside) {
            // Corners left of or above the window, such as x0 = -80, are skipped; right and bottom
            // edges within the window are assumed.
            if (p[0] >= 0 && p[1] >= 0) {
                EXPECT_FALSE(nearlyBlack(h.pixel(p[0], p[1]))) << "inside at " << p[0] << "," << p[1];
            }
        }
        // One pixel left of and above the top-left corner, and one right of and below the
        // bottom-right corner.
        const int outside[][2] = {{x0 - 1, y0}, {x0, y0 - 1}, {x1, y1 - 1}, {x1 - 1, y1}};
        for (const auto& p : outside) {
            // Outside points beyond the 640 x 480 screen are not checked.
            if (p[0] >= 0 && p[1] >= 0 && p[0] < 640 && p[1] < 480) {
                EXPECT_TRUE(nearlyBlack(h.pixel(p[0], p[1]))) << "outside at " << p[0] << "," << p[1];
            }
        }
    }

    void expectColour(int x, int y, const Pixel& want)
    {
        const Pixel got = h.pixel(x, y);
        EXPECT_TRUE(near(got, want)) << "at " << x << "," << y << ": " << describe(got);
    }

    // Declared before image so the harness exists when the reference to its child 0 is taken.
    TestSupport::TrackHarness h{archive()};
    EFX::ImageEffect& image = child<EFX::ImageEffect>(h, 0);
};

TEST_F(ImageEffectTest, DefaultsCoverTheMiddleOfTheScreenTopOfPictureUp)
{
    h.frame(1.0f);
    // The default box is 320 x 240 centred on (320, 240).
    expectBox(160, 120, 480, 360);
    expectColour(200, 150, kRed);
    expectColour(440, 150, kGreen);
    expectColour(200, 330, kBlue);
    expectColour(440, 330, kWhite);
}

TEST_F(ImageEffectTest, QuarterTurnClockwiseAboutTheCentre)
{
    setFloat(image, "Angle", 90.0f);
    h.frame(1.0f);
    // The 320 x 240 box turned a quarter becomes 240 wide and 320 tall about (320, 240): x 200 to
    // 440, y 80 to 400.
    expectBox(200, 80, 440, 400);
    expectColour(410, 110, kRed); // the picture's top left is now top right
    expectColour(410, 370, kGreen);
    expectColour(230, 110, kBlue);
    expectColour(230, 370, kWhite);
}

TEST_F(ImageEffectTest, QuarterTurnAboutTheTopLeftCornerKeepsIt)
{
    setFloat(image, "Angle", 90.0f);
    // The pivot is given relative to the centre, so (-160, -120) is the top-left corner at (160,
    // 120). Turning clockwise maps offsets (dx, dy) to (-dy, dx), so (0, 240) goes to (-240, 0),
    // giving left edge 160 - 240 = -80.
    setVector2(image, "PivotPoint", -160.0f, -120.0f);
    h.frame(1.0f);
    // Now from x -80 to 160 and y 120 to 440; the red corner stays at (160, 120).
    expectBox(-80, 120, 160, 440);
    expectColour(150, 130, kRed);
    expectColour(150, 430, kGreen);
}

TEST_F(ImageEffectTest, ScaleMirrorsAndShrinksAboutThePivot)
{
    // A negative x scale mirrors left to right within the same box, so red and green swap sides.
    setVector2(image, "Scale", -1.0f, 1.0f);
    h.frame(1.0f);
    expectBox(160, 120, 480, 360);
    expectColour(440, 150, kRed);
    expectColour(200, 150, kGreen);

    // The box becomes 160 x 120 centred on (100, 100): x 20 to 180, y 40 to 160.
    setVector2(image, "Scale", 0.5f, 0.5f);
    setVector2(image, "Position", 100.0f, 100.0f);
    h.frame(1.0f);
    expectBox(20, 40, 180, 160);

    // Scaled about a pivot at the top-left corner: that corner stays.
    setVector2(image, "PivotPoint", -160.0f, -120.0f);
    // Half scale about the top-left corner: the box keeps the corner (160, 120) and ends at (320,
    // 240).
    setVector2(image, "Position", 320.0f, 240.0f);
    h.frame(1.0f);
    expectBox(160, 120, 320, 240);
}

TEST_F(ImageEffectTest, SizeColourAndMissingTexture)
{
    setInteger(image, "Width", 100);
    setInteger(image, "Height", 50);
    // A 100 x 50 box centred on (50, 400) spans x 0 to 100 and y 375 to 425.
    setVector2(image, "Position", 50.0f, 400.0f);
    setVector4(image, "Color", 0.5f, 1.0f, 1.0f, 1.0f);
    h.frame(1.0f);
    expectBox(0, 375, 100, 425);
    // The colour multiplies the texture: the red quadrant's 255 times 0.5 gives 128, and its zero
    // green and blue stay zero.
    expectColour(10, 380, {128, 0, 0, 255});

    setString(image, "Texture", "no such texture"); // re-resolved at once
    setVector4(image, "Color", 0.0f, 1.0f, 0.0f, 1.0f);
    h.frame(1.0f);
    // With no texture the whole box takes the plain colour, so even the white quadrant's corner at
    // (90, 420) is green.
    expectColour(10, 380, kGreen);
    expectColour(90, 420, kGreen);
}

// --- Text effect --------------------------------------------------------

struct Box {
    // Starts empty, so any lit pixel replaces every edge; x1 still -1 means no pixel was lit.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1; // inclusive
};

// The bounding box of the lit pixels.
Box ink(const TestSupport::TrackHarness& h)
{
    const auto p = h.pixels();
    Box b;
    for (int y = 0; y < h.getHeight(); ++y)
        for (int x = 0; x < h.getWidth(); ++x)
            if (p[(static_cast<size_t>(y) * h.getWidth() + x) * 4] > 60) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

void expectBoxNear(const Box& got, double x0, double y0, double x1, double y1, double tolerance)
{
    EXPECT_NEAR(got.x0, x0, tolerance);
    EXPECT_NEAR(got.y0, y0, tolerance);
    EXPECT_NEAR(got.x1, x1, tolerance);
    EXPECT_NEAR(got.y1, y1, tolerance);
}

class TextEffectTest : public ::testing::Test {
protected:
    static std::string archive()
    {
        Example::DemoBuilder demo;
        // The font is stored at size 32 under the name the effect refers to.
        demo.addFont("sans", fontFile(), 32);
        Ref<EFX::Track> track(new EFX::Track);
        track->setInterval({0.0f, 100.0f});
        Ref<EFX::TextEffect> text(new EFX::TextEffect);
        text->setInterval({0.0f, 100.0f});
        setString(*text, "Font", "sans");
        setString(*text, "Text", "HH");
        setChoice(*text, "DrawMode", "src");
        track->addChild(text);
        demo.setTrack(track);
        return demo.bytes();
    }

    TestSupport::TrackHarness h{archive()};
    EFX::TextEffect& text = child<EFX::TextEffect>(h, 0);
};

TEST_F(TextEffectTest, MeasuredBoxIsCentredOnThePositionAndTurnsAboutThePivot)
{
    int32_t w = 0;
    int32_t hgt = 0;
    Rend::FontLibrary::instance().find("sans")->measure("HH", w, hgt);
    ASSERT_GT(w, 0);
    // Drawn from (320 - w/2, 240 - h/2): the letters stand on that line,
    // inside the measured width.
    const int left = 320 - w / 2;
    const int base = 240 - hgt / 2;
    h.frame(1.0f);
    const Box plain = ink(h);
    EXPECT_GE(plain.x0, left);
    EXPECT_LE(plain.x1, left + w);
    // The letters stand on the base line, so their lowest lit row is one above it.
    EXPECT_NEAR(plain.y1, base - 1, 1.0);
    EXPECT_LT(plain.y0, base - 15); // capitals of a 32-pixel font

    // Twice the size about the centre of the measured box.
    setVector2(text, "Scale", 2.0f, 2.0f);
    h.frame(1.0f);
    // Scaling by 2 about (320, 240) doubles each edge's distance from the centre. Right and bottom
    // edges are doubled as exclusive edges, then made inclusive again. For example, x0 = 300 goes
    // to 280.
    expectBoxNear(ink(h), 320 + 2 * (plain.x0 - 320), 240 + 2 * (plain.y0 - 240), 320 + 2 * (plain.x1 + 1 - 320) - 1,
        240 + 2 * (plain.y1 + 1 - 240) - 1, 2.0);

    // A quarter turn clockwise about the centre: (x, y) goes to (320 - (y - 240), 240 + (x - 320)).
    setVector2(text, "Scale", 1.0f, 1.0f);
    setFloat(text, "Angle", 90.0f);
    h.frame(1.0f);
    // The left edge comes from the old exclusive bottom edge, and the right edge from the old top
    // edge.
    expectBoxNear(ink(h), 320 - (plain.y1 + 1 - 240), 240 + (plain.x0 - 320), 320 - (plain.y0 - 240) - 1,
        240 + (plain.x1 + 1 - 320) - 1, 2.0);

    // About the box's top-left corner, the pivot (-w/2, -h/2): that corner stays.
    setFloat(text, "Angle", 0.0f);
    setVector2(text, "Scale", 2.0f, 2.0f);
    // Uses the same integer halves as left and base, so the pivot falls exactly on (left, base).
    setVector2(text, "PivotPoint", static_cast<float>(-(w / 2)), static_cast<float>(-(hgt / 2)));
    h.frame(1.0f);
    expectBoxNear(ink(h), left + 2 * (plain.x0 - left), base + 2 * (plain.y0 - base), left + 2 * (plain.x1 + 1 - left) - 1,
        base + 2 * (plain.y1 + 1 - base) - 1, 2.0);
}

TEST_F(TextEffectTest, TextIsTakenAtTimeZeroAndAMissingFontDrawsNothing)
{
    setString(text, "Text", "");
    h.frame(1.0f);
    // Empty text lights nothing, so the box stays empty.
    EXPECT_EQ(ink(h).x1, -1);
    setString(text, "Text", "HH"); // no notify: read on every render
    h.frame(1.0f);
    EXPECT_GE(ink(h).x1, 0);
    setString(text, "Font", "serif");
    h.frame(1.0f);
    // "serif" was never added to the archive.
    EXPECT_EQ(ink(h).x1, -1);
}

TEST_F(TextEffectTest, AFrameDrawsTheFirstGlyphsOfAHugeTextAndKeepsTheTextWhole)
{
    // Concatenates unit the given number of times, reserving the storage first.
    const auto repeated = [](const std::string& unit, size_t times) {
        std::string text;
        text.reserve(unit.size() * times);
        for (size_t i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    struct Case {
        std::string label;
        std::string text;
        int32_t glyphs; // drawn in one frame
    };
    // Line breaks and bytes above 127 are no glyphs; the long texts hold
    // 2^22 bytes or glyphs.
    const std::vector<Case> cases = {
        {"short", "H\xC8H\nH", 3},
        {"lines of 8 glyphs", repeated("Kelvar.\xC8!\n", size_t{1} << 19), 1 << 14},
        {"one line", std::string(size_t{1} << 22, 'H'), 1 << 14},
        {"line breaks", std::string(size_t{1} << 22, '\n'), 0},
        {"no glyphs", std::string(size_t{1} << 22, '\xC8'), 0},
    };
    for (const Case& c : cases) {
        setString(text, "Text", c.text);
        text.prepare(); // as loading does: the text's storage grows here
        // Measures one frame's CPU time, which must stay under half a second whatever the text's
        // length.
        const double seconds = TestSupport::cpuSecondsOf([&] { h.frame(1.0f); });
        // The harness counts the glyphs drawn. Long texts stop at 1 << 14, and texts of only line
        // breaks or high bytes draw none.
        EXPECT_EQ(h.drawn.glyphs, c.glyphs) << c.label;
        EXPECT_LT(seconds, 0.5) << c.label;
        // Drawing a prefix must not shorten or alter the stored text.
        EXPECT_EQ(Example::variable<Core::StringVariable>(text, "Text").getValue(), c.text) << c.label;
    }
}

// --- Render target effect -----------------------------------------------

TEST(RenderTargetEffectTest, DrawsIntoTheNamedTargetAndBack)
{
    std::string bytes;
    {
        Example::DemoBuilder demo;
        // A 256 x 256 target named "rt", which the last image later uses as its texture.
        demo.addRenderTarget("rt", 256, 256);
        Ref<EFX::Track> track(new EFX::Track);
        track->setInterval({0.0f, 100.0f});
        auto add = [&](Ref<EFX::Node> node) {
            node->setInterval({0.0f, 100.0f});
            track->addChild(node);
        };
        Ref<EFX::RenderTargetEffect> into(new EFX::RenderTargetEffect);
        setString(*into, "RenderTarget", "rt");
        // The target is cleared to green before the red square is drawn into it.
        setChoice(*into, "ClearMask", "color, depth");
        setVector4(*into, "Color", 0.0f, 1.0f, 0.0f, 1.0f);
        add(into);
        Ref<EFX::ImageEffect> square(new EFX::ImageEffect);
        setVector4(*square, "Color", 1.0f, 0.0f, 0.0f, 1.0f);
        // The square is 160 x 120 centred on (320, 120), so x 240 to 400 and y 60 to 180 on the
        // virtual screen.
        setVector2(*square, "Position", 320.0f, 120.0f);
        setInteger(*square, "Width", 160);
        setInteger(*square, "Height", 120);
        add(square);
        Ref<EFX::RenderTargetEffect> back(new EFX::RenderTargetEffect);
        // No target name and no clearing: drawing goes back to the screen without wiping it.
        setChoice(*back, "ClearMask", "(none)");
        add(back);
        Ref<EFX::ImageEffect> shown(new EFX::ImageEffect);
        setString(*shown, "Texture", "rt");
        setInteger(*shown, "Width", 640);
        setInteger(*shown, "Height", 480);
        setChoice(*shown, "DrawMode", "src");
        add(shown);
        demo.setTrack(track);
        bytes = demo.bytes();
    }
    TestSupport::TrackHarness h(bytes);
    // A second frame starts from the state the first left, and must give the same picture.
    for (int frame = 0; frame < 2; ++frame) {
        h.frame(1.0f);
        // The square drawn into the 256 x 256 target comes back where it was
        // drawn on the virtual screen, the right way up.
        EXPECT_TRUE(near(h.pixel(250, 70), kRed, 40)) << describe(h.pixel(250, 70));
        EXPECT_TRUE(near(h.pixel(390, 170), kRed, 40)) << describe(h.pixel(390, 170));
        EXPECT_TRUE(near(h.pixel(320, 360), kGreen, 40)) << describe(h.pixel(320, 360));
        EXPECT_TRUE(near(h.pixel(200, 120), kGreen, 40)) << describe(h.pixel(200, 120));
        // Points outside the square keep the green clear colour.
        EXPECT_TRUE(near(h.pixel(5, 5), kGreen, 40)) << describe(h.pixel(5, 5));
    }
}

// --- Copy texture effect ------------------------------------------------

// Fills the whole viewport with random pixels, so that every offset of a
// copied rectangle shows.
class PixelNoise : public EFX::Node {
public:
    void prepare() override {}
    void unprepare() override {}
    void render(Rend::Renderer*, float) override
    {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Four bytes per pixel for the whole viewport.
        std::vector<uint8_t> noise(static_cast<size_t>(viewport[2]) * viewport[3] * 4);
        // A fixed seed gives the same noise on every call.
        std::mt19937 random(7);
        for (auto& b : noise)
            b = static_cast<uint8_t>(random());
        // Places the raster at the viewport's lower-left corner in window coordinates, and unpack
        // alignment 1 reads the rows tightly packed.
        glWindowPos2i(viewport[0], viewport[1]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDrawPixels(viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
    }
};

struct CopyCase {
    int windowWidth, windowHeight;
    int size;                 // of the square destination
    float x, y;               // Position
    int cornerX, cornerY;     // expected lower-left corner in the window
};

// Lets the test framework print a case readably in its parameter names.
void PrintTo(const CopyCase& c, std::ostream* os)
{
    *os << c.windowWidth << " x " << c.windowHeight << " window, size " << c.size << " at (" << c.x << ", " << c.y
        << ")";
}

class CopyTextureEffectTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyTextureEffectTest, CopiesTheRectangleCentredOnThePosition)
{
    const CopyCase c = GetParam();
    // Registers the class so that loading the archive can create the noise node by name.
    Core::CreatorRegistry::instance().registerClass<PixelNoise>("PixelNoise");
    std::string bytes;
    {
        Example::DemoBuilder demo;
        demo.addInternalTexture("copy", c.size, c.size);
        Ref<EFX::Track> track(new EFX::Track);
        track->setInterval({0.0f, 100.0f});
        Ref<PixelNoise> noise(new PixelNoise);
        noise->setInterval({0.0f, 100.0f});
        track->addChild(noise);
        Ref<EFX::CopyTextureEffect> copy(new EFX::CopyTextureEffect);
        copy->setInterval({0.0f, 100.0f});
        setString(*copy, "Destination", "copy");
        setVector2(*copy, "Position", c.x, c.y);
        track->addChild(copy);
        demo.setTrack(track);
        bytes = demo.bytes();
    }
    TestSupport::TrackHarness h(bytes, c.windowWidth, c.windowHeight);
    h.frame(1.0f);

    auto texture = Rend::TextureLibrary::instance().find("copy");
    ASSERT_TRUE(texture);
    std::vector<uint8_t> copied(static_cast<size_t>(c.size) * c.size * 4);
    glBindTexture(GL_TEXTURE_2D, texture->getId());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads level 0 of the texture back as tightly packed RGBA bytes, rows from the bottom.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, copied.data());

    // Compared over the part of the rectangle that lies in the window.
    const int x0 = std::max(c.cornerX, 0);
    const int y0 = std::max(c.cornerY, 0);
    const int x1 = std::min(c.cornerX + c.size, c.windowWidth);
    const int y1 = std::min(c.cornerY + c.size, c.windowHeight);
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    std::vector<uint8_t> frame(static_cast<size_t>(x1 - x0) * (y1 - y0) * 4);
    glReadBuffer(GL_BACK);
    // Reads the same clipped area of the frame just drawn.
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    int mismatches = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int k = 0; k < 4; ++k)
                mismatches += copied[((static_cast<size_t>(y - c.cornerY)) * c.size + (x - c.cornerX)) * 4 + k] !=
                              frame[((static_cast<size_t>(y - y0)) * (x1 - x0) + (x - x0)) * 4 + k];
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Viewports, CopyTextureEffectTest,
    ::testing::Values(CopyCase{640, 480, 256, 320.0f, 240.0f, 192, 112},
        CopyCase{1024, 768, 256, 320.0f, 240.0f, 384, 256},
        CopyCase{640, 480, 255, 320.0f, 240.0f, 193, 113}, // a half-width of 127
        CopyCase{640, 480, 256, 0.0f, 0.0f, -128, 352},    // centred on the top-left corner
        CopyCase{1024, 768, 128, 100.5f, 400.9f, 96, 63}));

} // namespace
