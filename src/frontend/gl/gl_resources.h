#pragma once
// Move-only owners of OpenGL objects. They must be created and destroyed while the GL context
// that made them is current; the renderers that own them live inside that context's lifetime.
// A default-constructed or failed object is `is_valid() == false`.

#include <cstddef>
#include <cstdint>
#include <string>

#include "frontend/gl/gl_api.h"

namespace fe::gl {

class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;  // one owner per GL name
    Texture& operator=(const Texture&) = delete;

    enum class Wrap { clamp, repeat };

    /// An RGBA texture from `rows` (the first row is v = 0), with mipmaps when `mipmaps`.
    static Texture rgba(int width, int height, const std::uint8_t* rows, bool mipmaps, Wrap wrap);
    /// An RGBA texture of `levels` mip levels whose texels are still to be uploaded, in
    /// immutable storage where the driver has it (one allocation for the chain, made once).
    static Texture rgba_storage(int width, int height, int levels, Wrap wrap);
    /// Takes ownership of texture `id` of `width` x `height` (made in a context sharing names).
    static Texture adopt(GLuint id, int width, int height);
    /// Gives up ownership of the GL name, which is returned; the object becomes invalid.
    GLuint release();
    /// The levels of a full mip chain for `width` x `height`, down to 1 x 1.
    static int level_count(int width, int height);
    /// Fills `row_count` whole rows of `level`, from `first_row` up, with RGBA `rows` of
    /// `width` texels (the level's width).
    void upload_rgba_rows(int level, int first_row, int width, int row_count, const std::uint8_t* rows);
    /// A one-channel texture (glyph coverage), cleared to 0.
    static Texture single_channel(int width, int height);
    /// Replaces a region of a one-channel texture.
    void update_single_channel(int x, int y, int width, int height, const std::uint8_t* rows);

    GLuint id() const { return id_; }
    bool is_valid() const { return id_ != 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Whether some texels may be see-through (drawn blended, with nearly clear ones dropped).
    bool is_translucent() const { return translucent_; }
    void set_translucent(bool translucent) { translucent_ = translucent; }
    void bind(int unit) const;

private:
    GLuint id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool translucent_ = false;
};

/// A sampler object that overrides a texture's own filtering while it is bound to a unit.
class Sampler {
public:
    Sampler() = default;
    ~Sampler();
    Sampler(Sampler&& other) noexcept;
    Sampler& operator=(Sampler&& other) noexcept;
    Sampler(const Sampler&) = delete;  // one owner per GL name
    Sampler& operator=(const Sampler&) = delete;

    /// Trilinear filtering with anisotropy up to `max_anisotropy`, repeating; invalid when the
    /// driver has no anisotropic filtering.
    static Sampler anisotropic(float max_anisotropy);
    bool is_valid() const { return id_ != 0; }
    /// Binds this sampler to `unit`, or, for an invalid one, leaves the textures' own filtering.
    void bind(int unit) const;
    static void unbind(int unit);

private:
    GLuint id_ = 0;
};

class Buffer {
public:
    Buffer() = default;
    explicit Buffer(GLenum target);
    ~Buffer();
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;
    Buffer(const Buffer&) = delete;  // one owner per GL name
    Buffer& operator=(const Buffer&) = delete;

    /// Replaces the whole contents (the old storage is orphaned, so a draw in flight is safe).
    void upload(const void* data, std::size_t bytes, GLenum usage);
    void bind() const;
    GLuint id() const { return id_; }
    bool is_valid() const { return id_ != 0; }

private:
    GLuint id_ = 0;
    GLenum target_ = GL_ARRAY_BUFFER;
};

class VertexArray {
public:
    VertexArray() = default;
    /// A new vertex array object (needs the context).
    static VertexArray make();
    ~VertexArray();
    VertexArray(VertexArray&& other) noexcept;
    VertexArray& operator=(VertexArray&& other) noexcept;
    VertexArray(const VertexArray&) = delete;  // one owner per GL name
    VertexArray& operator=(const VertexArray&) = delete;

    void bind() const;
    /// Declares float attribute `index` of `components` at `offset` in vertices of `stride` bytes
    /// of the bound array buffer; `normalized_bytes` for colours stored as four bytes.
    static void attribute(GLuint index, int components, std::size_t stride, std::size_t offset,
                          bool normalized_bytes = false);

private:
    GLuint id_ = 0;
};

class Program {
public:
    Program() = default;
    ~Program();
    Program(Program&& other) noexcept;
    Program& operator=(Program&& other) noexcept;
    Program(const Program&) = delete;  // one owner per GL name
    Program& operator=(const Program&) = delete;

    /// Compiles and links; on failure the program is invalid and `error` holds the GL log.
    static Program build(const std::string& vertex_source, const std::string& fragment_source, std::string& error);

    void use() const;
    GLint uniform(const char* name) const;
    bool is_valid() const { return id_ != 0; }

private:
    GLuint id_ = 0;
};

}  // namespace fe::gl
