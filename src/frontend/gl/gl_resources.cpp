#include "frontend/gl/gl_resources.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fe::gl {

// --- Texture ---------------------------------------------------------------------------------

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)), width_(other.width_), height_(other.height_), translucent_(other.translucent_) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteTextures(1, &id_);
        id_ = std::exchange(other.id_, 0);
        width_ = other.width_;
        height_ = other.height_;
        translucent_ = other.translucent_;
    }
    return *this;
}

Texture Texture::rgba(int width, int height, const std::uint8_t* rows, bool mipmaps, Wrap wrap) {
    Texture t;
    if (width <= 0 || height <= 0) return t;
    glGenTextures(1, &t.id_);
    t.width_ = width;
    t.height_ = height;
    glBindTexture(GL_TEXTURE_2D, t.id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows);
    GLint wrap_mode = wrap == Wrap::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap_mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap_mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        // The smaller levels are averaged here rather than by glGenerateMipmap: the software
        // rasteriser would build them by drawing, compiling shaders for it the first time, which
        // costs a tenth of a second and some megabytes on the frame that first shows a texture.
        std::vector<std::uint8_t> level, next;
        const std::uint8_t* source = rows;   // level 0 is read where it lies, never copied
        int w = width, h = height, index = 0;
        while (w > 1 || h > 1) {
            int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            next.resize(static_cast<std::size_t>(nw) * nh * 4);
            const std::size_t stride = static_cast<std::size_t>(w) * 4;
            for (int y = 0; y < nh; ++y) {
                const std::uint8_t* row0 = source + stride * static_cast<std::size_t>(std::min(2 * y, h - 1));
                const std::uint8_t* row1 = source + stride * static_cast<std::size_t>(std::min(2 * y + 1, h - 1));
                std::uint8_t* out = next.data() + static_cast<std::size_t>(y) * nw * 4;
                for (int x = 0; x < nw; ++x) {
                    std::size_t a = static_cast<std::size_t>(std::min(2 * x, w - 1)) * 4;
                    std::size_t b = static_cast<std::size_t>(std::min(2 * x + 1, w - 1)) * 4;
                    for (int c = 0; c < 4; ++c)
                        out[x * 4 + c] =
                            static_cast<std::uint8_t>((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
                }
            }
            level.swap(next);
            source = level.data();
            w = nw, h = nh;
            glTexImage2D(GL_TEXTURE_2D, ++index, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, index);
        // The nearest level, not a blend of two: half the texture reads for the software
        // rasteriser. Cards, which need better, are drawn through an anisotropic sampler.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);

    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    return t;
}

Texture Texture::single_channel(int width, int height) {
    Texture t;
    if (width <= 0 || height <= 0) return t;
    glGenTextures(1, &t.id_);
    t.width_ = width;
    t.height_ = height;
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(width) * height, 0);
    glBindTexture(GL_TEXTURE_2D, t.id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

void Texture::update_single_channel(int x, int y, int width, int height, const std::uint8_t* rows) {
    if (!id_ || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, rows);
}

void Texture::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id_);
}

// --- Sampler ---------------------------------------------------------------------------------

Sampler::~Sampler() {
    if (id_) glDeleteSamplers(1, &id_);
}

Sampler::Sampler(Sampler&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Sampler& Sampler::operator=(Sampler&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteSamplers(1, &id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Sampler Sampler::anisotropic(float max_anisotropy) {
    Sampler s;
    if (!has_extension("GL_EXT_texture_filter_anisotropic") &&
        !has_extension("GL_ARB_texture_filter_anisotropic"))
        return s;
    glGenSamplers(1, &s.id_);
    glSamplerParameteri(s.id_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s.id_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(s.id_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(s.id_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameterf(s.id_, GL_TEXTURE_MAX_ANISOTROPY_EXT, max_anisotropy);
    return s;
}

void Sampler::bind(int unit) const {
    if (id_) glBindSampler(static_cast<GLuint>(unit), id_);
}

void Sampler::unbind(int unit) { glBindSampler(static_cast<GLuint>(unit), 0); }

// --- Buffer ----------------------------------------------------------------------------------

Buffer::Buffer(GLenum target) : target_(target) { glGenBuffers(1, &id_); }

Buffer::~Buffer() {
    if (id_) glDeleteBuffers(1, &id_);
}

Buffer::Buffer(Buffer&& other) noexcept : id_(std::exchange(other.id_, 0)), target_(other.target_) {}

Buffer& Buffer::operator=(Buffer&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteBuffers(1, &id_);
        id_ = std::exchange(other.id_, 0);
        target_ = other.target_;
    }
    return *this;
}

void Buffer::upload(const void* data, std::size_t bytes, GLenum usage) {
    glBindBuffer(target_, id_);
    glBufferData(target_, static_cast<GLsizeiptr>(bytes), data, usage);
}

void Buffer::bind() const { glBindBuffer(target_, id_); }

// --- VertexArray -----------------------------------------------------------------------------

VertexArray VertexArray::make() {
    VertexArray v;
    glGenVertexArrays(1, &v.id_);
    return v;
}

VertexArray::~VertexArray() {
    if (id_) glDeleteVertexArrays(1, &id_);
}

VertexArray::VertexArray(VertexArray&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

VertexArray& VertexArray::operator=(VertexArray&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteVertexArrays(1, &id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void VertexArray::bind() const { glBindVertexArray(id_); }

void VertexArray::attribute(GLuint index, int components, std::size_t stride, std::size_t offset,
                            bool normalized_bytes) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, normalized_bytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                          normalized_bytes ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

// --- Program ---------------------------------------------------------------------------------

namespace {

GLuint compile(GLenum type, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

Program::Program(Program&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

Program& Program::operator=(Program&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Program Program::build(const std::string& vertex_source, const std::string& fragment_source, std::string& error) {
    Program p;
    GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
    if (!vs) return p;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
    if (!fs) {
        glDeleteShader(vs);
        return p;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        error = "link: " + log;
        glDeleteProgram(program);
        return p;
    }
    p.id_ = program;
    return p;
}

void Program::use() const { glUseProgram(id_); }

GLint Program::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace fe::gl
