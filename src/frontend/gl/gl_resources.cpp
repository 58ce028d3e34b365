/*
 * Wraps OpenGL names in move-only owners. A move leaves name 0 behind, and the destructors test
 * for it, so a name that has moved on is not deleted by its former holder. Texture creation
 * allocates storage first and fills it level by level afterwards, while a program goes through two
 * compiles and a link before it owns anything. These calls go through GL's global bindings (active
 * unit, bound texture, unpack alignment) and do not restore them, so code that depends on a
 * binding has to set it again after using them.
 */
#include "frontend/gl/gl_resources.h"

#include "frontend/image_file.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fe::gl {

// --- Texture ---------------------------------------------------------------------------------

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

// The source keeps its sizes, but its name becomes 0: `is_valid()` turns false for it and its
// destructor deletes nothing.
Texture::Texture(Texture&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      width_(other.width_),
      height_(other.height_),
      translucent_(other.translucent_) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        // The texture held so far goes first, since its name is about to be overwritten. Without
        // the self-check, moving an object onto itself would delete the texture and then keep the
        // dead name.
        if (id_) glDeleteTextures(1, &id_);
        id_ = std::exchange(other.id_, 0);
        width_ = other.width_;
        height_ = other.height_;
        translucent_ = other.translucent_;
    }
    return *this;
}

namespace {

// Immutable storage (one allocation for the whole chain, no copy kept aside per level) is core
// from GL 4.2 and ES 3.0, and an extension before.
bool has_texture_storage() {
#ifdef __EMSCRIPTEN__
    return true;  // WebGL 2 is ES 3.0
#else
    // Worked out on the first call, so a context must be current then, and kept for the rest of
    // the run. The version is ten times the major number plus the minor: a 3.3 desktop context
    // gives 33 and depends on the extension, while 4.2 gives 42 and does not.
    static const bool has =
        !epoxy_is_desktop_gl() || epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
    return has;
#endif
}

}  // namespace

// Makes no GL call, so the texture's filtering and wrapping stay as they were set, and the
// translucent flag starts false. From here on the destructor deletes `id`, so the former owner
// must not.
Texture Texture::adopt(GLuint id, int width, int height) {
    Texture t;
    t.id_ = id;
    t.width_ = width;
    t.height_ = height;
    return t;
}

// Leaves 0 behind, so the destructor no longer deletes the texture; whoever takes the returned
// name has to delete it or pass it to `adopt()`.
GLuint Texture::release() { return std::exchange(id_, 0); }

int Texture::level_count(int width, int height) {
    int levels = 1;
    // The shorter side waits at 1 while the longer one goes on halving: 5 x 2 becomes 2 x 1, then
    // 1 x 1, which makes 3 levels. `rgba()` allocates by this count and fills by the halving in
    // `half_size()`, so the two must round alike.
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

Texture Texture::rgba_storage(int width, int height, int levels, Wrap wrap) {
    Texture t;
    // Checked before a name is generated, so a refused size returns an invalid texture and leaves
    // nothing to delete.
    if (width <= 0 || height <= 0 || levels <= 0) return t;
    glGenTextures(1, &t.id_);
    t.width_ = width;
    t.height_ = height;
    glBindTexture(GL_TEXTURE_2D, t.id_);
    if (has_texture_storage()) {
        // This fixes size, format and level count for good; afterwards only the texels can be
        // replaced, as `upload_rgba_rows()` does. GL rejects a `levels` above the full chain that
        // `level_count()` gives.
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
    } else {
        // Without immutable storage each level is specified by itself, with the same halving. The
        // null pointer allocates without filling, so the texels are undefined until uploaded.
        for (int level = 0, w = width, h = height; level < levels; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
    GLint wrap_mode = wrap == Wrap::repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap_mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap_mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Tells GL where the chain ends. A one-level texture gets 0 here and so counts as complete
    // even under a sampler that filters between mip levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // With mipmaps, the nearest level rather than a blend of two: half the texture reads for
    // the software rasteriser. Cards, which need better, are drawn through an anisotropic sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    return t;
}

void Texture::upload_rgba_rows(int level, int first_row, int width, int row_count, const std::uint8_t* rows) {
    if (!id_ || width <= 0 || row_count <= 0) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, 0, first_row, width, row_count, GL_RGBA, GL_UNSIGNED_BYTE, rows);
}

Texture Texture::rgba(int width, int height, const std::uint8_t* rows, bool mipmaps, Wrap wrap) {
    Texture t = rgba_storage(width, height, mipmaps ? level_count(width, height) : 1, wrap);
    if (!t.is_valid()) return t;
    // `rows` must hold width * height * 4 bytes with no gaps between rows.
    t.upload_rgba_rows(0, 0, width, height, rows);
    if (mipmaps) {
        // The smaller levels are averaged here rather than by glGenerateMipmap: the software
        // rasteriser would build them by drawing, compiling shaders for it the first time, which
        // costs a tenth of a second and some megabytes on the frame that first shows a texture.
        // Level 0 is read where it lies, never copied; each level is made from the one above.
        RgbaImage level;
        const std::uint8_t* source = rows;
        // Ends with the 1 x 1 level, the last one allocated: 4 x 2 fills level 1 as 2 x 1 and
        // level 2 as 1 x 1. A 1 x 1 texture skips the loop.
        for (int index = 1, w = width, h = height; w > 1 || h > 1; ++index) {
            // From the second pass on, `source` points into `level` itself. That works because
            // `half_size()` finishes a separate image before the assignment replaces the old
            // pixels; `source` must then be pointed at the new ones.
            level = half_size(source, w, h);
            w = level.width, h = level.height;
            t.upload_rgba_rows(index, 0, w, h, level.pixels.data());
            source = level.pixels.data();
        }
    }
    return t;
}

Texture Texture::single_channel(int width, int height) {
    Texture t;
    if (width <= 0 || height <= 0) return t;
    glGenTextures(1, &t.id_);
    t.width_ = width;
    t.height_ = height;
    // Real zeros are uploaded because a null pointer would leave the texels undefined, and linear
    // filtering at the edge of a filled region could blend them in. The cast makes the product a
    // `size_t` before it can overflow an `int`.
    std::vector<std::uint8_t> zeros(static_cast<std::size_t>(width) * height, 0);
    glBindTexture(GL_TEXTURE_2D, t.id_);
    // One-channel rows are packed without padding. Under GL's default alignment of 4, a row 5
    // texels wide would be read as 8 bytes and the following rows would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

// `rows` holds `width` bytes per row, only for the region and not for the whole texture. The
// region must lie inside the texture, or GL rejects the update.
void Texture::update_single_channel(int x, int y, int width, int height, const std::uint8_t* rows) {
    if (!id_ || width <= 0 || height <= 0) return;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RED, GL_UNSIGNED_BYTE, rows);
}

void Texture::bind(int unit) const {
    // The unit stays active afterwards, so a later upload binds its own texture on this same unit
    // and displaces the one bound here.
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
    // Either extension will do, as both use the same value for the anisotropy parameter. Leaving
    // before the name is generated is what makes the result invalid.
    if (!has_extension("GL_EXT_texture_filter_anisotropic") && !has_extension("GL_ARB_texture_filter_anisotropic"))
        return s;
    glGenSamplers(1, &s.id_);
    glSamplerParameteri(s.id_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(s.id_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A bound sampler replaces the texture's wrapping as well as its filtering, so a texture made
    // with `Wrap::clamp` repeats while this one is on its unit.
    glSamplerParameteri(s.id_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(s.id_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameterf(s.id_, GL_TEXTURE_MAX_ANISOTROPY_EXT, max_anisotropy);
    return s;
}

void Sampler::bind(int unit) const {
    // An invalid sampler changes nothing on the unit, so one bound there earlier stays until
    // `unbind()`.
    if (id_) glBindSampler(static_cast<GLuint>(unit), id_);
}

// A sampler belongs to the unit and not to the texture: it outlasts texture changes there and
// affects later draws until this is called.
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
        // The target travels with the name, because `upload()` and `bind()` use it to choose the
        // binding point.
        target_ = other.target_;
    }
    return *this;
}

void Buffer::upload(const void* data, std::size_t bytes, GLenum usage) {
    // For an index buffer this binding is recorded in the vertex array bound at the time, so it
    // matters which one that is.
    glBindBuffer(target_, id_);
    glBufferData(target_, static_cast<GLsizeiptr>(bytes), data, usage);
}

void Buffer::bind() const { glBindBuffer(target_, id_); }

// --- VertexArray -----------------------------------------------------------------------------

VertexArray VertexArray::make() {
    VertexArray v;
    // Generated here and not in the default constructor, so a `VertexArray` member can exist
    // before there is a context.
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

// Records its settings in the bound vertex array and takes the data from the buffer bound to
// GL_ARRAY_BUFFER at this moment. Both must be bound before the call; binding another array buffer
// later does not change the attribute.
void VertexArray::attribute(GLuint index, int components, std::size_t stride, std::size_t offset,
                            bool normalized_bytes) {
    glEnableVertexAttribArray(index);
    // Normalized bytes reach the shader as 0.0 to 1.0: 255 becomes 1.0 and 51 becomes 0.2. With an
    // array buffer bound, the last argument is a byte offset into it and not an address.
    glVertexAttribPointer(index, components, normalized_bytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                          normalized_bytes ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

// --- Program ---------------------------------------------------------------------------------

namespace {

// Returns a shader that the caller must delete, or 0 with `error` set and nothing left to delete.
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
        // The length GL reports includes the closing zero and is 0 when there is no log, so at
        // least one byte is kept for the buffer.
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

// `p` receives its name only after a successful link, so each early return hands back an invalid
// program.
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
    // The shaders are still attached, so GL only marks them here and frees them along with the
    // program. Doing it before the link check covers success and failure alike.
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

// Gives -1 for a name the linked program does not use, and GL ignores values set at -1. A location
// holds only for this program.
GLint Program::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace fe::gl
