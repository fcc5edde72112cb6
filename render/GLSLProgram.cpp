/*
 * Loads a GLSL program from one text. `load` splits the text into a vertex section and a fragment
 * section. A section is either kept as source or, when it is written as the tag followed by "("
 * and a name, replaced by the shader of a program that the current renderer has registered under
 * that name. `compile` compiles the shaders it does not already hold, links them, gives out
 * sampler units through `listUniforms`, validates, and throws the driver's logs on failure. `bind`
 * compiles lazily when no program object exists. The own-shader flags decide which shaders
 * `destroy` deletes, and the cached sampler and uniform lists serve the find and set methods.
 */
#include "render/GLSLProgram.h"

#include "render/Extensions.h"
#include "render/Renderer.h"

#include <GL/glew.h>

#include <stdexcept>

namespace Rend {

namespace {

// These are the section markers. A marker directly followed by "(" marks a shared section;
// otherwise the text behind it is the section's source.
const std::string kVertexTag = "#vertexprogram";
const std::string kFragmentTag = "#fragmentprogram";

// The text between two positions; empty when they are out of order.
std::string between(const std::string& text, size_t begin, size_t end)
{
    // This avoids both the out_of_range throw of substr when begin lies past the end and a
    // negative length. For example, begin 10 and end 4 give an empty string.
    if (begin >= text.size() || end <= begin)
        return {};
    return text.substr(begin, end - begin);
}

// True when some line starts, after blanks, with "#version".
bool hasVersion(const std::string& text)
{
    // `line` is always 0 or one past a newline. For "  #version 120" the first non-blank character
    // is at 2, where the 8-character compare matches. The blank set leaves out '\n', so the search
    // never runs into the next line.
    for (size_t line = 0; line < text.size();) {
        const size_t start = text.find_first_not_of(" \t", line);
        if (start != std::string::npos && text.compare(start, 8, "#version") == 0)
            return true;
        // A last line without a newline ends the loop here.
        const size_t next = text.find('\n', line);
        if (next == std::string::npos)
            break;
        line = next + 1;
    }
    return false;
}

std::string infoLog(GLhandleARB object)
{
    GLint length = 0;
    glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    // A length of 0 or 1 holds at most the terminating zero, so it counts as no log. The buffer is
    // cut to the characters written, which drops the terminator.
    if (length <= 1)
        return {};
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    glGetInfoLogARB(object, length, &written, log.data());
    log.resize(static_cast<size_t>(written));
    return log;
}

// Reads one status flag of a shader or program object; any nonzero value counts as true.
bool status(GLhandleARB object, GLenum which)
{
    GLint value = 0;
    glGetObjectParameterivARB(object, which, &value);
    return value != 0;
}

GLhandleARB compileShader(GLenum kind, const std::string& text)
{
    // Texts without a #version line were written for drivers that took the
    // 1.20 dialect without one; "#line 0" keeps the log's line numbers
    // those of the text.
    const std::string source = hasVersion(text) ? text : "#version 120\n#line 0\n" + text;
    // The handle is returned even when compilation fails. `compile` reads the compile status and
    // log only after the link.
    const GLhandleARB shader = glCreateShaderObjectARB(kind);
    const GLcharARB* string = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSourceARB(shader, 1, &string, &length);
    glCompileShaderARB(shader);
    return shader;
}

} // namespace

// Only a program that got a GL object has anything to delete.
GLSLProgram::~GLSLProgram()
{
    if (id != 0)
        destroy();
}

// All three ARB extensions are needed. Without them, compile, bind, unbind and destroy return
// without effect.
bool GLSLProgram::available()
{
    const Extensions& e = extensions();
    return e.ARB_shader_objects && e.ARB_vertex_shader && e.ARB_fragment_shader;
}

uint32_t GLSLProgram::sharedShader(const std::string& name, const char* kind, uint32_t GLSLProgram::*shader)
{
    // With no current renderer, this fails the same way as an unknown name. The member pointer
    // picks which of the found program's two handles to return, so one function serves both
    // sections.
    const Core::Ref<GLSLProgram> program = Renderer::current ? Renderer::current->findGLSLProgram(name) : nullptr;
    if (!program)
        throw std::runtime_error(std::string("GLSL shader: the shared ") + kind + " shader names no GLSL program \"" +
                                 name + "\"");
    return (*program).*shader;
}

void GLSLProgram::load(const Core::Ref<Core::Resource>& resource)
{
    const std::string text = textOf(resource);
    std::string vertexPart;
    std::string fragmentPart;
    bool vertexShared = false;
    bool fragmentShared = false;

    if (const size_t v = text.find(kVertexTag); v != std::string::npos) {
        // A tag directly followed by "(" makes the section a reference by name to another
        // program's shader instead of source text.
        if (const size_t p = text.find(kVertexTag + "("); p != std::string::npos) {
            // The name ends at the first ")" behind the tag.
            const size_t close = text.find(')', p + kVertexTag.size());
            if (close == std::string::npos)
                throw std::runtime_error("Malformed GLSL shader.\nVertex Shader not terminated.");
            // The name starts two characters behind the tag: "( name)".
            vertexPart = between(text, p + kVertexTag.size() + 2, close);
            vertexShared = true;
        } else {
            const size_t start = v + kVertexTag.size();
            const size_t end = text.find(kFragmentTag);
            // With no fragment tag, npos passes into `between` and substr takes the rest of the
            // text. A fragment tag before the vertex tag also makes the vertex part run to the
            // end. For "#vertexprogram\nA\n#fragmentprogram\nB" the vertex part is "\nA\n" and the
            // fragment part is "B".
            vertexPart = between(text, start, end < start ? text.size() : end);
        }
    }
    if (const size_t f = text.find(kFragmentTag); f != std::string::npos) {
        if (const size_t q = text.find(kFragmentTag + "("); q != std::string::npos) {
            const size_t close = text.find(')', q + kFragmentTag.size());
            if (close == std::string::npos)
                throw std::runtime_error("Malformed GLSL shader.\nFragment Shader not terminated.");
            fragmentPart = between(text, q + kFragmentTag.size() + 2, close);
            fragmentShared = true;
        } else {
            // The one character behind the tag (its line break) is skipped.
            fragmentPart = between(text, f + kFragmentTag.size() + 1, text.size());
        }
    }
    // A text without both sections compiles nothing now.
    if (vertexPart.empty() || fragmentPart.empty())
        return;

    // A shared section stores the borrowed handle and leaves the own flag false, so `destroy` will
    // not delete it. An unshared section keeps its source for `compile`.
    if (vertexShared)
        vertexShader = sharedShader(vertexPart, "vertex", &GLSLProgram::vertexShader);
    else
        vertexSource = vertexPart;
    if (fragmentShared)
        fragmentShader = sharedShader(fragmentPart, "fragment", &GLSLProgram::fragmentShader);
    else
        fragmentSource = fragmentPart;
    compile();
}

void GLSLProgram::compile()
{
    if (!available() || id != 0)
        return;
    drainErrors();
    // A handle that is already set came from a shared section. Only shaders compiled here are
    // marked as owned.
    if (vertexShader == 0) {
        vertexShader = compileShader(GL_VERTEX_SHADER_ARB, vertexSource);
        ownVertexShader = true;
    }
    if (fragmentShader == 0) {
        fragmentShader = compileShader(GL_FRAGMENT_SHADER_ARB, fragmentSource);
        ownFragmentShader = true;
    }
    // The link runs even when a shader failed to compile. Compile statuses are read afterwards, so
    // all logs end up in one message.
    id = glCreateProgramObjectARB();
    glAttachObjectARB(id, vertexShader);
    glAttachObjectARB(id, fragmentShader);
    glLinkProgramARB(id);
    const bool linked = status(id, GL_OBJECT_LINK_STATUS_ARB);
    // Samplers get their units before validation: a program whose samplers
    // of different kinds all point at unit 0 does not validate. A program
    // that did not link is not validated, which would replace its link log.
    bool validated = false;
    if (linked) {
        // listUniforms sets sampler units with glUniform1iARB, which acts on the program in use;
        // hence the use and unuse around it.
        glUseProgramObjectARB(id);
        listUniforms();
        glUseProgramObjectARB(0);
        glValidateProgramARB(id);
        validated = status(id, GL_OBJECT_VALIDATE_STATUS_ARB);
    }

    // A program that did not link fails here; `validated` also stays false for it.
    const bool failed = !validated || !linked ||
                        !status(vertexShader, GL_OBJECT_COMPILE_STATUS_ARB) ||
                        !status(fragmentShader, GL_OBJECT_COMPILE_STATUS_ARB);
    if (!failed)
        return;
    // The logs in full, however long; without any, the failure goes
    // unreported and the program stays as GL left it.
    std::string log = "GLSL LOG:\n";
    // `heading` lets the check below tell whether any log text was added. After a throw the
    // program object keeps its id, so a later `compile` returns without retrying.
    const size_t heading = log.size();
    if (const std::string text = infoLog(id); !text.empty())
        log += "Program:\n\t" + text;
    if (const std::string text = infoLog(vertexShader); !text.empty())
        log += "\nVertex Shader:\n\t" + text;
    if (const std::string text = infoLog(fragmentShader); !text.empty())
        log += "\nFragment Shader:\n\t" + text;
    if (log.size() > heading)
        throw std::runtime_error(log);
}

void GLSLProgram::listUniforms()
{
    GLint count = 0;
    GLint maxLength = 0;
    glGetObjectParameterivARB(id, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &count);
    glGetObjectParameterivARB(id, GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB, &maxLength);
    // The buffer holds at least one byte, so buffer.data() is usable even with no uniforms or a
    // zero maximum length.
    std::string buffer(static_cast<size_t>(maxLength > 0 ? maxLength : 1), '\0');
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniformARB(id, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size, &type,
                              buffer.data());
        // `length` is what the driver wrote, without the terminator, so the name carries no
        // trailing zeros.
        const std::string name = buffer.substr(0, static_cast<size_t>(length));
        // Sampler types are picked by the enum range GL_SAMPLER_1D_ARB to
        // GL_SAMPLER_2D_RECT_SHADOW_ARB. Uniforms whose type falls between GL_FLOAT and
        // GL_FLOAT_MAT4_ARB are cached with their location, and other types are not listed.
        if (type >= GL_SAMPLER_1D_ARB && type <= GL_SAMPLER_2D_RECT_SHADOW_ARB) {
            // The unit is the sampler's position in the list. With three samplers the units are 0,
            // 1 and 2, in the driver's order.
            const auto unit = static_cast<int32_t>(samplers.size());
            glUniform1iARB(glGetUniformLocationARB(id, name.c_str()), unit);
            samplers.emplace_back(name, unit);
        } else if (type >= GL_FLOAT && type <= GL_FLOAT_MAT4_ARB) {
            uniforms.emplace_back(name, glGetUniformLocationARB(id, name.c_str()));
        }
    }
}

void GLSLProgram::bind()
{
    if (!available())
        return;
    // If `compile` throws, the program is not put in use.
    if (id == 0)
        compile();
    glUseProgramObjectARB(id);
}

void GLSLProgram::unbind()
{
    if (available() && id != 0)
        glUseProgramObjectARB(0);
}

void GLSLProgram::destroy()
{
    if (!available() || id == 0)
        return;
    // Deleting the program detaches its shaders. An owned shader is then freed at its own delete,
    // while a shared one stays with its owner.
    glDeleteObjectARB(id);
    // GL frees a shader once it is deleted and no program has it attached.
    if (ownVertexShader)
        glDeleteObjectARB(vertexShader);
    if (ownFragmentShader)
        glDeleteObjectARB(fragmentShader);
    // Clearing the handles makes the next `compile` start over from the stored sources, which are
    // kept.
    id = 0;
    vertexShader = 0;
    fragmentShader = 0;
    ownVertexShader = false;
    ownFragmentShader = false;
    samplers.clear();
    uniforms.clear();
}

int32_t GLSLProgram::findSampler(std::string_view key) const
{
    if (!extensions().ARB_vertex_shader || !extensions().ARB_fragment_shader)
        return -1;
    // This is a linear search over the list filled at link time. Before a link or after `destroy`
    // the list is empty, and every name gives -1.
    for (const auto& [name, unit] : samplers)
        if (name == key)
            return unit;
    return -1;
}

int32_t GLSLProgram::findUniform(std::string_view key) const
{
    if (!extensions().ARB_vertex_shader || !extensions().ARB_fragment_shader)
        return -1;
    for (const auto& [name, location] : uniforms)
        if (name == key)
            return location;
    return -1;
}

void GLSLProgram::setUniform1f(std::string_view name, float x) const
{
    // The value goes to the program in use, not necessarily this one. Names missing from the
    // cached list are skipped silently.
    if (const int32_t location = findUniform(name); location >= 0)
        glUniform1fARB(location, x);
}

void GLSLProgram::setUniform2f(std::string_view name, float x, float y) const
{
    if (const int32_t location = findUniform(name); location >= 0)
        glUniform2fARB(location, x, y);
}

void GLSLProgram::setUniform3f(std::string_view name, float x, float y, float z) const
{
    if (const int32_t location = findUniform(name); location >= 0)
        glUniform3fARB(location, x, y, z);
}

void GLSLProgram::setUniform4f(std::string_view name, float x, float y, float z, float w) const
{
    if (const int32_t location = findUniform(name); location >= 0)
        glUniform4fARB(location, x, y, z, w);
}

} // namespace Rend
