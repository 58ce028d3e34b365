// Textures loaded in the background reach the GL exactly as a load on the spot does: every mip
// level the same, in immutable storage, whether they go up a few rows a call or are asked for
// before their decoding is done. Runs under Xvfb, in a real context.

#include "frontend/texture_cache.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "frontend/gl/upload_context.h"
#include "frontend/image_file.h"
#include "gl_context.h"

namespace {

class TextureCacheLoading : public test::GlContext {
protected:
    void SetUp() override {
        test::GlContext::SetUp();
        if (IsSkipped()) return;
        dir_ = std::filesystem::temp_directory_path() /
               ("texture_cache_test_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        // Odd sizes, so the smaller levels repeat an edge; a pattern that differs row by row,
        // so a row put in the wrong place shows.
        const int width = 37, height = 21;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<std::uint8_t>((i * 7 + i / 148 * 31) & 0xff);
        std::string error;
        ASSERT_TRUE(fe::write_png((dir_ / "t.png").string(), width, height, rgba.data(), false, error)) << error;
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    // Every level's texels of `texture`, level 0 first.
    static std::vector<std::vector<std::uint8_t>> levels_of(const fe::gl::Texture& texture) {
        std::vector<std::vector<std::uint8_t>> levels;
        glBindTexture(GL_TEXTURE_2D, texture.id());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        for (int level = 0;; ++level) {
            GLint w = 0, h = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
            if (w == 0 || h == 0) break;
            levels.emplace_back(static_cast<std::size_t>(w) * h * 4);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
        }
        return levels;
    }

    static bool is_immutable(const fe::gl::Texture& texture) {
        GLint immutable = GL_FALSE;
        glBindTexture(GL_TEXTURE_2D, texture.id());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        return immutable == GL_TRUE;
    }

    std::filesystem::path dir_;
};

TEST_F(TextureCacheLoading, APrefetchedTextureMatchesOneLoadedOnTheSpot) {
    fe::TextureCache on_the_spot(dir_.string());
    const fe::gl::Texture& expected = on_the_spot.get("t.png");
    ASSERT_TRUE(expected.is_valid());
    auto expected_levels = levels_of(expected);
    ASSERT_EQ(expected_levels.size(), 6u);  // 37 x 21 down to 1 x 1
    EXPECT_TRUE(is_immutable(expected));
    // Streamed from the file a band of rows at a time, every level is what the whole image's
    // chain (bottom row first) holds.
    std::string error;
    fe::RgbaImage image = fe::read_image((dir_ / "t.png").string(), error);
    fe::flip_rows(image);
    std::vector<fe::RgbaImage> chain = fe::mip_chain(std::move(image));
    ASSERT_EQ(chain.size(), expected_levels.size());
    for (std::size_t k = 0; k < chain.size(); ++k)
        EXPECT_EQ(expected_levels[k],
                  std::vector<std::uint8_t>(chain[k].pixels.data(), chain[k].pixels.data() + chain[k].pixels.size()))
            << "level " << k;

    // Three ways to the same texels: a budget far below one level (a row a call), a budget of a
    // whole level at once, and a `get` that cannot wait for the background.
    for (std::size_t budget : {std::size_t{16}, std::size_t{1} << 20, std::size_t{0}}) {
        fe::TextureCache cache(dir_.string());
        cache.prefetch("t.png");
        if (budget > 0)
            while (cache.upload_some(budget)) {}
        const fe::gl::Texture& texture = cache.get("t.png");
        ASSERT_TRUE(texture.is_valid()) << "budget " << budget;
        EXPECT_TRUE(is_immutable(texture)) << "budget " << budget;
        EXPECT_EQ(levels_of(texture), expected_levels) << "budget " << budget;
        EXPECT_FALSE(cache.upload_some(budget)) << "nothing is left to upload";
    }

    // Through a second context on the cache's own thread, collected between frames (a budget of
    // 0 leaves the main thread nothing to upload itself).
    SDL_GLContext upload_context = fe::gl::create_upload_context(window_, context_);
    ASSERT_NE(upload_context, nullptr) << SDL_GetError();
    {
        fe::TextureCache cache(dir_.string());
        SDL_Window* window = window_;
        ASSERT_TRUE(cache.use_upload_context([&] { return fe::gl::bind_upload_context(window, upload_context); },
                                             [] { fe::gl::release_upload_context(); }))
            << SDL_GetError();
        cache.prefetch("t.png");
        while (cache.upload_some(0)) {}
        const fe::gl::Texture& texture = cache.get("t.png");
        ASSERT_TRUE(texture.is_valid());
        EXPECT_TRUE(is_immutable(texture));
        EXPECT_EQ(levels_of(texture), expected_levels);
        cache.stop_uploads();
    }
    SDL_GL_DeleteContext(upload_context);
}

// A texture too tall to go up in one band of rows: the bands meet exactly, at every level.
TEST_F(TextureCacheLoading, ATextureOfManyBandsComesOutWhole) {
    const int width = 1500, height = 203;  // 6000 bytes a row: several bands at the first levels
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i / 6000 * 7 + i % 13);
    std::string error;
    ASSERT_TRUE(fe::write_png((dir_ / "tall.png").string(), width, height, rgba.data(), false, error)) << error;
    fe::RgbaImage image = fe::read_image((dir_ / "tall.png").string(), error);
    fe::flip_rows(image);
    std::vector<fe::RgbaImage> chain = fe::mip_chain(std::move(image));
    fe::TextureCache cache(dir_.string());
    const auto levels = levels_of(cache.get("tall.png"));
    ASSERT_EQ(levels.size(), chain.size());
    for (std::size_t k = 0; k < chain.size(); ++k)
        EXPECT_EQ(levels[k],
                  std::vector<std::uint8_t>(chain[k].pixels.data(), chain[k].pixels.data() + chain[k].pixels.size()))
            << "level " << k;
}

// Decoded ahead with no GL involved (as the loader thread does while the window opens), a small
// texture needs only its upload later; a larger one than asked for is left alone to stream.
TEST_F(TextureCacheLoading, ASmallTextureDecodedAheadIsTheSameAndALargeOneIsLeftToStream) {
    fe::TextureCache on_the_spot(dir_.string());
    const auto expected = levels_of(on_the_spot.get("t.png"));
    const std::size_t bytes = 37 * 21 * 4;
    for (std::size_t limit : {bytes, bytes - 1}) {
        fe::TextureCache cache(dir_.string());
        EXPECT_EQ(cache.decode_if_small("t.png", limit), limit >= bytes) << limit;
        EXPECT_FALSE(cache.decode_if_small("t.png", limit)) << "once is enough";
        const fe::gl::Texture& texture = cache.get("t.png");
        ASSERT_TRUE(texture.is_valid()) << limit;
        EXPECT_TRUE(is_immutable(texture)) << limit;
        EXPECT_EQ(levels_of(texture), expected) << limit;
    }
    std::filesystem::copy_file(dir_ / "t.png", dir_ / "cut.png");
    std::filesystem::resize_file(dir_ / "cut.png", std::filesystem::file_size(dir_ / "cut.png") * 2 / 3);
    fe::TextureCache cache(dir_.string());
    for (const char* bad : {"cut.png", "missing.png", "../t.png"}) {
        cache.decode_if_small(bad, bytes);
        EXPECT_EQ(&cache.get(bad), &cache.placeholder()) << bad;
    }
}

TEST_F(TextureCacheLoading, AMissingOrDamagedFileEndsAsThePlaceholderWhicheverWayItIsLoaded) {
    // Cut in the middle of its pixels: the header reads, the rows run out part way.
    std::filesystem::copy_file(dir_ / "t.png", dir_ / "cut.png");
    std::filesystem::resize_file(dir_ / "cut.png", std::filesystem::file_size(dir_ / "cut.png") * 2 / 3);
    const std::vector<std::string> bad = {"missing.png", "../t.png", "cut.png"};  // "../": never read
    {
        fe::TextureCache cache(dir_.string());
        const fe::gl::Texture* placeholder = &cache.placeholder();
        for (const std::string& path : bad) cache.prefetch(path);
        while (cache.upload_some(1024)) {}
        for (const std::string& path : bad) EXPECT_EQ(&cache.get(path), placeholder) << path;
    }
    {
        fe::TextureCache fresh(dir_.string());
        for (const std::string& path : bad) EXPECT_EQ(&fresh.get(path), &fresh.placeholder()) << path;
    }
    SDL_GLContext upload_context = fe::gl::create_upload_context(window_, context_);
    ASSERT_NE(upload_context, nullptr) << SDL_GetError();
    {
        fe::TextureCache cache(dir_.string());
        SDL_Window* window = window_;
        ASSERT_TRUE(cache.use_upload_context([&] { return fe::gl::bind_upload_context(window, upload_context); },
                                             [] { fe::gl::release_upload_context(); }));
        for (const std::string& path : bad) cache.prefetch(path);
        while (cache.upload_some(0)) {}
        for (const std::string& path : bad) EXPECT_EQ(&cache.get(path), &cache.placeholder()) << path;
        EXPECT_TRUE(cache.get("t.png").is_valid()) << "a good file beside them still loads";
        cache.stop_uploads();
    }
    SDL_GL_DeleteContext(upload_context);
}

}  // namespace
