// The deformers' records, written from their variable tables: what each
// constructor declares, reading and writing back, and keys a stream leaves
// out.
#include "DeformerFixture.h"
#include "SceneRecords.h"

#include <algorithm>

using namespace DeformerTest;
using TestSupport::ByteWriter;

namespace {

class DeformerRecordsTest : public DeformerFixture {};

// One expected variable. The alternative held in value picks the variable class that gets written,
// and flag1 is the first of its three flag bytes.
struct Declared {
    std::string key;
    std::string description;
    Value value;
    uint8_t flag1 = 0;
};

struct Table {
    std::string className;
    std::string name;
    std::vector<Declared> variables;
};

// Defaults for the position-like vector variables. kOnes is used for the Perlin scale and the Melt
// size.
const Vec kZero{0, 0, 0}, kOnes{1, 1, 1};

// These are the expected constructor defaults for each deformer. record sorts by key, so the order
// listed here does not change the bytes.
const std::vector<Table>& tables()
{
    static const std::vector<Table> t = {
        {"BendController", "Bend",
            {{"Axis", "axis", 1, 1}, {"Center", "position", kZero}, {"Radius", "radius", 1.0f},
                {"Angle", "angle", 0.0f}, {"Direction", "direction", 0.0f}}},
        {"TwistController", "Twist",
            {{"Axis", "axis", 1, 1}, {"Center", "position", kZero}, {"Radius", "radius", 1.0f},
                {"Angle", "angle", 0.0f}}},
        {"VortexController", "Vortex",
            {{"Axis", "axis", 1, 1}, {"Radius", "radius", 0.0f}, {"Angle", "angle", 0.0f},
                {"Center", "position", kZero}}},
        {"Pole1DController", "Pole1D",
            {{"Center", "position", kZero}, {"Direction", "position", kZero}, {"Radius", "radius", 0.0f},
                {"Factor", "factor", 0.0f}}},
        {"Pole2DController", "Pole2D",
            {{"Center", "position", kZero}, {"Direction", "position", kZero}, {"Radius", "radius", 0.0f},
                {"FactorA", "factor a", 0.0f}, {"FactorB", "factor b", 0.0f}}},
        {"Taper1DController", "Taper1D",
            {{"Axis", "axis", 1, 1}, {"Center", "position", kZero}, {"Radius", "radius", 0.0f},
                {"Factor", "factor", 0.0f}}},
        {"Taper2DController", "Taper2D",
            {{"Axis", "axis", 1, 1}, {"Center", "position", kZero}, {"Radius", "radius", 0.0f},
                {"FactorA", "factor a", 0.0f}, {"FactorB", "factor b", 0.0f}}},
        {"SinWaveController", "SinWave",
            {{"Axis", "axis", 1, 1}, {"Amplitude 1", "amplitude", 1.0f}, {"Amplitude 2", "amplitude", 1.0f},
                {"Wave", "wavelength", 1.0f}, {"Phase", "phase", 0.0f}, {"Decay", "decay", 0.0f},
                {"Flex", "flex", 0.0f}, {"Center", "position", kZero}}},
        {"WaveController", "Wave",
            {{"Axis", "axis", 1, 1}, {"Displace", "axis", 7, 1}, {"Amplitude", "amplitude", 1.0f},
                {"Wavelength", "wavelength", 1.0f}, {"Phase", "phase", 0.0f}, {"Range", "range", 0.0f},
                {"Center", "position", kZero}}},
        {"SinNormalController", "SinNormal",
            {{"Center", "position", kZero}, {"Axis", "axis", 1, 1}, {"Amplitude", "amplitude", 0.0f},
                {"Wavelength", "wavelength", 0.0f}, {"Phase", "phase", 0.0f}, {"Range", "range", 0.0f}}},
        {"PerlinController", "Perlin",
            {{"Axis", "axis", 1, 1}, {"Displace", "displace", 1, 1}, {"Type", "type", 0, 1},
                {"Frequency", "frequency", 1.0f}, {"Offset", "position", kZero}, {"Scale", "scale", kOnes}}},
        {"MeltController", "Melt",
            {{"Axis", "axis", 1, 1}, {"Neg Axis", "neg axis", 0, 1}, {"Vis Value", "vis value", 0.0f},
                {"Bulge", "bulge", 0.0f}, {"YBR", "ybr", 0.0f}, {"ZBR", "zbr", 0.0f},
                {"Center", "position", kZero}, {"Size", "scale", kOnes}}},
    };
    return t;
}

// A variable without animation: class, name, description, the three flag
// bytes, the value, no envelope or functions.
std::string variable(const Declared& d)
{
    ByteWriter w;
    const char* kind = std::holds_alternative<int32_t>(d.value) ? "IntegerVariable"
                       : std::holds_alternative<float>(d.value) ? "FloatVariable"
                                                                : "Vector3Variable";
    // The kind is one of the three variable class names, picked by which alternative the value
    // holds. It is followed by the key, the description, flag1 and two zero flag bytes.
    w.str(kind).str(d.key).str(d.description).u8(d.flag1).u8(0).u8(0);
    if (const auto* i = std::get_if<int32_t>(&d.value))
        w.i32(*i);
    else if (const auto* f = std::get_if<float>(&d.value))
        w.f32(*f);
    else
        SceneRecords::vec3(w, {std::get<Vec>(d.value).x, std::get<Vec>(d.value).y, std::get<Vec>(d.value).z});
    return w.u16(0).data();
}

// The controller record: class name, the variables in ascending key order,
// the name.
std::string record(const std::string& className, std::vector<Declared> variables, const std::string& name)
{
    // variables is taken by value, so sorting leaves the caller's table as it was. std::string
    // compares byte-wise, so "Amplitude 1" < "Amplitude 2" < "Axis" and "YBR" < "ZBR".
    std::sort(variables.begin(), variables.end(), [](const Declared& a, const Declared& b) { return a.key < b.key; });
    std::vector<std::string> encoded;
    for (const auto& v : variables)
        encoded.push_back(variable(v));
    return SceneRecords::controller(className, encoded, name);
}

// Another value of the same kind.
Value changed(const Value& v)
{
    // Every kind always moves to a different value. An axis of 1 becomes -2, a float 1 becomes
    // 1.75, and a zero vector becomes (1.5, -2, 0.25). These values are exactly representable, so
    // a byte comparison after a round trip holds.
    if (const auto* i = std::get_if<int32_t>(&v))
        return *i - 3;
    if (const auto* f = std::get_if<float>(&v))
        return *f + 0.75f;
    return std::get<Vec>(v) + Vec{1.5f, -2, 0.25f};
}

TEST_F(DeformerRecordsTest, ConstructorsDeclareTheirTables)
{
    for (const Table& t : tables()) {
        auto made = make(t.className);
        ASSERT_TRUE(made) << t.className;
        // Binding through a Streamable reference makes typeid report the dynamic deformer type.
        // The registry has to map that type back to the registered name.
        const Core::Streamable& object = *made;
        EXPECT_EQ(Core::CreatorRegistry::instance().nameOf(typeid(object)), t.className);
        EXPECT_EQ(made->getName(), t.name);
        EXPECT_EQ(bytesOf(made), record(t.className, t.variables, t.name)) << t.className;
    }
}

// Every value and the name differ from the defaults. Reading the record and writing the result
// back must give identical bytes, so no field is lost or reordered.
TEST_F(DeformerRecordsTest, ReadAndWrittenBackUnchanged)
{
    for (const Table& t : tables()) {
        std::vector<Declared> variables = t.variables;
        for (Declared& d : variables)
            d.value = changed(d.value);
        const std::string bytes = record(t.className, variables, "custom " + t.name);
        auto read = readObject<SG::Controller>(bytes);
        ASSERT_TRUE(read) << t.className;
        EXPECT_EQ(read->getName(), "custom " + t.name);
        EXPECT_EQ(bytesOf(read), bytes) << t.className;
    }
}

// A key the stream leaves out keeps the constructor's variable and default.
TEST_F(DeformerRecordsTest, MissingKeysKeepTheirDefaults)
{
    // Each key is left out in turn. Only that slot keeps its constructor default, and all the
    // others are streamed with changed values. The written-back record must still hold every
    // variable, with the default in the left-out slot.
    for (const Table& t : tables()) {
        for (size_t left = 0; left < t.variables.size(); ++left) {
            std::vector<Declared> streamed, expected = t.variables;
            for (size_t i = 0; i < t.variables.size(); ++i) {
                if (i == left)
                    continue;
                expected[i].value = changed(expected[i].value);
                streamed.push_back(expected[i]);
            }
            auto read = readObject<SG::Controller>(record(t.className, streamed, t.name));
            ASSERT_TRUE(read) << t.className;
            EXPECT_EQ(bytesOf(read), record(t.className, expected, t.name)) << t.className << " without " << t.variables[left].key;
        }
    }
}

// Cut records end in the stream's error, never a crash.
TEST_F(DeformerRecordsTest, CutRecordsFail)
{
    // The three cut lengths stop just past the class name's start, at half the record, and one
    // byte short of the end. Each must report some error other than the "no error" result.
    for (const Table& t : tables()) {
        const std::string bytes = record(t.className, t.variables, t.name);
        for (size_t keep : {t.className.size() + 3, bytes.size() / 2, bytes.size() - 1})
            EXPECT_NE(readError<SG::Controller>(bytes.substr(0, keep)), "no error") << t.className << " " << keep;
    }
}

} // namespace
