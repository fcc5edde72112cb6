#pragma once
// Registration and stream helpers shared by the scene-graph tests.
#include "Recorders.h"
#include "core/CoreCreators.h"
#include "core/CreatorRegistry.h"
#include "core/ObjectIO.h"
#include "math/MathCreators.h"
#include "render/RendCreators.h"
#include "render/ShaderLibrary.h"
#include "scene/MeshLibrary.h"
#include "scene/SceneCreators.h"
#include "scene/SceneLibrary.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

namespace SceneTest {

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Core::registerCoreCreators();
        Math::registerCreators();
        SG::registerCreators();
        Rend::registerCreators();
        registerRecorders();
        sceneLog().clear();
    }
    void TearDown() override
    {
        SG::SceneLibrary::instance().clear();
        SG::MeshLibrary::instance().clear();
        Rend::ShaderLibrary::destroy();
        Core::CreatorRegistry::destroy();
    }

    // One object of class T read from the bytes, which it must use up.
    template <class T>
    static Core::Ref<T> readObject(const std::string& bytes)
    {
        std::istringstream in(bytes);
        Core::Ref<T> object = Core::read<T>(in);
        EXPECT_EQ(in.peek(), std::char_traits<char>::eof()) << "bytes left after the record";
        return object;
    }

    // The object as its class name and record.
    template <class T>
    static std::string bytesOf(const Core::Ref<T>& object)
    {
        std::ostringstream out;
        Core::write(out, object);
        return out.str();
    }

    // The error text of reading the bytes as a T, or "no error".
    template <class T>
    static std::string readError(const std::string& bytes)
    {
        try {
            std::istringstream in(bytes);
            Core::read<T>(in);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "no error";
    }
};

} // namespace SceneTest
