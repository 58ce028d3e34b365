// Where a screen capture may go, PNG files, and images read a row at a time.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/app_data_dir.h"
#include "frontend/image_file.h"

namespace {

TEST(AppDataDir, CaptureNamesStayInTheFolder) {
    EXPECT_EQ(fe::file_in_folder("/d", "Screenshot.png"), "/d/Screenshot.png");
    // Refused names give an empty optional rather than a cleaned-up path, so "../x.png" is not
    // turned into "/d/x.png".
    for (const char* bad : {"", ".", "..", "../x.png", "a/b.png", "/etc/x"})
        EXPECT_EQ(fe::file_in_folder("/d", bad), std::nullopt) << bad;
    // The length of 3 is needed: built from the literal alone, the string would stop at the zero
    // byte and become plain "a", a name with nothing wrong in it.
    EXPECT_EQ(fe::file_in_folder("/d", std::string("a\0b", 3)), std::nullopt);
}

// gtest builds a new fixture for each test, so every test starts with its own empty folder and
// sees no files left by another.
class TempDir : public testing::Test {
protected:
    void SetUp() override {
        // Named by the test and a random number as well as the process: test programs run side
        // by side, and under node every one of them has the same process id.
        dir = std::filesystem::temp_directory_path() /
              ("fe_files_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()) + "_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    // This runs after a failed ASSERT too, and takes the whole tree away, so tests need not delete
    // what they write.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

using PngFiles = TempDir;

TEST_F(PngFiles, WriteThenReadGivesThePixelsBack) {
    // 2 x 3 pixels, each a different colour; written once top-down and once bottom-up.
    std::vector<std::uint8_t> rows;
    // The red bytes are 0, 40, 80, 120, 160 and 200, all within a byte, so one red value tells
    // which pixel was read.
    for (int i = 0; i < 6; ++i) rows.insert(rows.end(), {static_cast<std::uint8_t>(i * 40), 7, 9, 255});
    std::string error;
    std::string path = (dir / "a.png").string();
    ASSERT_TRUE(fe::write_png(path, 2, 3, rows.data(), false, error)) << error;
    fe::RgbaImage image = fe::read_image(path, error);
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 3);
    EXPECT_EQ(std::vector<std::uint8_t>(image.pixels.data(), image.pixels.data() + image.pixels.size()), rows);
    // A finished write must leave nothing under the path with ".part" added.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    // The same buffer goes over the file just written, now with its first row taken as the bottom
    // one.
    ASSERT_TRUE(fe::write_png(path, 2, 3, rows.data(), true, error)) << error;
    image = fe::read_image(path, error);
    // The bottom row (pixels 4 and 5) comes first now.
    EXPECT_EQ(image.pixels[0], 160);
    EXPECT_EQ(image.pixels[4], 200);
    // A row is 2 pixels of 4 bytes, so 8 * 2 is the start of the third row, where pixel 0 with red
    // 0 has ended up.
    EXPECT_EQ(image.pixels[8 * 2], 0);
}

TEST_F(PngFiles, FailuresAreReportedNotThrown) {
    std::string error;
    std::vector<std::uint8_t> pixel{1, 2, 3, 255};
    EXPECT_FALSE(fe::write_png((dir / "no_such_dir" / "x.png").string(), 1, 1, pixel.data(), false, error));
    EXPECT_FALSE(error.empty());
    // The folder exists this time, so the zero width alone has to make the write fail.
    EXPECT_FALSE(fe::write_png((dir / "x.png").string(), 0, 1, pixel.data(), false, error));
    // The failed writes left text in error; without clearing it, the check after the missing file
    // would pass even if read_image set nothing.
    error.clear();
    EXPECT_TRUE(fe::read_image((dir / "missing.png").string(), error).empty());
    EXPECT_FALSE(error.empty());
    std::FILE* f = std::fopen((dir / "junk.png").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    EXPECT_TRUE(fe::read_image((dir / "junk.png").string(), error).empty());
}

// A PNG of any colour type, depth and interlacing, written by hand (stored deflate blocks): the
// kinds our own writer never makes. `sample(x, y, channel)` gives each sample, below 2^depth.
struct PngKind {
    // Also the file's name in the test folder, so it must be unique among the kinds and hold no
    // slash.
    const char* name;
    int color_type;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    // Bits per sample. The packing below counts on samples filling a byte exactly, so it must be
    // 1, 2, 4, 8 or 16.
    int depth;
    bool interlaced;
    bool key_colour;  // a tRNS chunk
};

// Builds the whole file in memory: signature, IHDR, PLTE and tRNS where wanted, IDAT, IEND. Both
// palette and tRNS must come before IDAT. Each sample must fit in the kind's depth, as a larger
// one would spill into its neighbours' bits.
void write_png_kind(const std::string& path, const PngKind& kind, int width, int height,
                    const std::function<int(int, int, int)>& sample) {
    // Grey and palette images both have one channel; for a palette the sample is an index.
    const int channels = kind.color_type == 2 ? 3 : kind.color_type == 4 ? 2 : kind.color_type == 6 ? 4 : 1;
    auto be32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
    };
    // The CRC-32 table PNG chunks need, one entry for each byte value, with bits taken lowest
    // first.
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length counts the data alone, while the CRC covers the four type letters as well: IHDR
    // has length 13 but 17 bytes under its CRC.
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        be32(file, static_cast<std::uint32_t>(data.size()));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        std::uint32_t crc = 0xffffffffu;
        for (std::uint8_t b : body) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
        file.insert(file.end(), body.begin(), body.end());
        be32(file, crc ^ 0xffffffffu);
    };
    std::vector<std::uint8_t> header;
    be32(header, static_cast<std::uint32_t>(width));
    be32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {static_cast<std::uint8_t>(kind.depth), static_cast<std::uint8_t>(kind.color_type), 0,
                                 0, static_cast<std::uint8_t>(kind.interlaced ? 1 : 0)});
    chunk("IHDR", header);
    if (kind.color_type == 3) {
        std::vector<std::uint8_t> palette;
        // Red equals the index, so all 256 entries differ and a wrong index shows up as a wrong
        // colour; the blue values wrap at 256.
        for (int i = 0; i < 256; ++i)
            palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i * 7)});
        chunk("PLTE", palette);
    }
    if (kind.key_colour) {
        std::vector<std::uint8_t> key;
        if (kind.color_type == 3) {
            // With a palette, tRNS holds one alpha for each entry instead of a key colour. The
            // values wrap: entry 100 gets 300 - 256 = 44.
            for (int i = 0; i < 256; ++i) key.push_back(static_cast<std::uint8_t>(i * 3));
        } else {
            // The colour of sample(.., .., c) == 1 in every channel, as 16-bit values.
            for (int c = 0; c < channels; ++c) key.insert(key.end(), {0, 1});
        }
        chunk("tRNS", key);
    }
    // Scanlines (filter type 0), pass by pass when interlaced.
    std::vector<std::uint8_t> raw;
    // Each pass is first column, first row, column step and row step. The seven interlaced ones
    // are PNG's Adam7 order and together visit every pixel once; a plain image is a single pass
    // with steps of 1.
    const std::vector<std::array<int, 4>> passes =
        kind.interlaced ? std::vector<std::array<int, 4>>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                        : std::vector<std::array<int, 4>>{{0, 0, 1, 1}};
    for (const auto& [x0, y0, dx, dy] : passes) {
        // A pass without columns must add nothing, not even filter bytes. An image 4 wide, for
        // example, has no second pass, which starts at column 4. A pass without rows drops out
        // through the loop below.
        if (x0 >= width) continue;
        for (int y = y0; y < height; y += dy) {
            raw.push_back(0);
            // Starting afresh here makes every scanline begin on a byte boundary.
            int bits = 0, acc = 0;
            for (int x = x0; x < width; x += dx)
                for (int c = 0; c < channels; ++c) {
                    const int v = sample(x, y, c);
                    if (kind.depth == 16) {
                        // 16-bit samples go high byte first and need no packing.
                        raw.insert(raw.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
                        continue;
                    }
                    // Earlier samples end up in the higher bits: 1, 2, 3, 0 at 2 bits each make
                    // 01101100. At depth 8 every sample completes a byte by itself.
                    acc = (acc << kind.depth) | v;
                    bits += kind.depth;
                    if (bits == 8) {
                        raw.push_back(static_cast<std::uint8_t>(acc));
                        bits = acc = 0;
                    }
                }
            // The rest of a row is pushed to the high end and padded with zeros. 13 samples of 2
            // bits are 26 bits: three full bytes, then 2 bits shifted up by 6.
            if (bits > 0) raw.push_back(static_cast<std::uint8_t>(acc << (8 - bits)));
        }
    }
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    // A stored block has a 16-bit length, hence at most 65535 bytes each. The test on at == 0
    // gives empty data one empty block, as the stream needs a final one.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // The lowest bit marks the last block; the zero bits after it say that the block is stored
        // uncompressed.
        zlib.push_back(at + n == raw.size() ? 1 : 0);
        // The length and its complement go low byte first, unlike the big-endian chunk fields: 371
        // is written 73 01 8c fe in hex.
        zlib.insert(zlib.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                 static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        if (raw.empty()) break;
    }
    // The Adler-32 checksum that ends a zlib stream. It runs over the scanlines with their filter
    // bytes, not over the block headers.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    be32(zlib, (b << 16) | a);
    chunk("IDAT", zlib);
    chunk("IEND", {});
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// Needs rows freshly opened, since it reads from the current row and expects the full height. An
// empty result means that a row failed, with whatever was read before it dropped.
std::vector<std::uint8_t> all_rows(fe::ImageRows& rows, std::string& error) {
    const auto& h = rows.header();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(h.width) * h.height * 4);
    for (int y = 0; y < h.height; ++y)
        if (!rows.read_row(pixels.data() + static_cast<std::size_t>(y) * h.width * 4, error)) return {};
    return pixels;
}

// Row by row or whole, every kind of PNG gives the same pixels and says the same about alpha.
TEST_F(PngFiles, ReadARowAtATimeGivesWhatTheWholeImageDecoderGives) {
    const PngKind kinds[] = {
        {"rgb", 2, 8, false, false},
        {"rgba", 6, 8, false, false},
        {"grey 2-bit", 0, 2, false, false},
        {"grey and alpha", 4, 8, false, false},
        {"16-bit rgb", 2, 16, false, false},
        {"palette", 3, 8, false, false},
        {"palette with alpha", 3, 8, false, true},
        {"rgb with a key colour", 2, 8, false, true},
        {"interlaced rgba", 6, 8, true, false},
    };
    const int width = 13, height = 7;  // odd, and not a whole byte of 2-bit samples
    for (const PngKind& kind : kinds) {
        // Samples must stay below this: 4 for the 2-bit grey, 65536 for 16 bits, and 256 palette
        // entries.
        const int top = kind.color_type == 3 ? 256 : 1 << kind.depth;
        const std::string path = (dir / (std::string(kind.name) + ".png")).string();
        write_png_kind(path, kind, width, height, [&](int x, int y, int c) {
            // Returning 1 in every channel matches the key written to tRNS, so these diagonals
            // have the key colour. The palette kind is left out because its alpha comes from the
            // index.
            if (kind.key_colour && kind.color_type != 3 && (x + y) % 5 == 0) return 1;  // the key
            return (x * 37 + y * 101 + c * 53 + x * y) % top;
        });
        std::string error;
        fe::RgbaImage whole = fe::read_image(path, error);
        ASSERT_FALSE(whole.empty()) << kind.name << ": " << error;
        fe::ImageRows rows;
        ASSERT_TRUE(rows.open(path, error)) << kind.name << ": " << error;
        EXPECT_EQ(rows.header().width, width) << kind.name;
        EXPECT_EQ(rows.header().height, height) << kind.name;
        EXPECT_EQ(rows.header().has_alpha, whole.has_alpha) << kind.name;
        EXPECT_EQ(all_rows(rows, error),
                  std::vector<std::uint8_t>(whole.pixels.data(), whole.pixels.data() + whole.pixels.size()))
            << kind.name << ": " << error;
        // The whole image's pixels serve as a spare row buffer here, so this has to come after the
        // comparison that uses them.
        EXPECT_FALSE(rows.read_row(whole.pixels.data(), error)) << kind.name << ": no row past the last";
    }
}

TEST_F(PngFiles, ADamagedFileFailsWhileItIsReadAndAMissingOneAtOnce) {
    std::vector<std::uint8_t> pixels(64 * 48 * 4);
    // A row is 256 bytes, so i / 256 is the row number. Without it all rows would be equal, as 13
    // * 256 is a multiple of 256.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    std::string error;
    const std::string path = (dir / "cut.png").string();
    ASSERT_TRUE(fe::write_png(path, 64, 48, pixels.data(), false, error)) << error;
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
    fe::ImageRows rows;
    // The whole-image decoder notices at once; a row decoder when it gets there.
    if (rows.open(path, error)) {
        // The image is not empty, so an empty result can only mean that read_row failed on the
        // way.
        EXPECT_TRUE(all_rows(rows, error).empty());
    }
    // Holds on both paths, whether open or a later row failed.
    EXPECT_FALSE(error.empty());
    error.clear();
    // The same object is opened again after the failure, with error cleared so that the message
    // must be a new one.
    EXPECT_FALSE(rows.open((dir / "missing.png").string(), error));
    EXPECT_FALSE(error.empty());
}

// The chain built from rows as they come is the one built from the whole image, for sizes even
// and odd, square, tall and one texel thin.
TEST(MipRowStream, BuildsTheLevelsTheWholeImageChainHas) {
    const std::vector<std::pair<int, int>> sizes = {{8, 8}, {37, 21}, {21, 37}, {1, 9},
                                                    {9, 1}, {5, 3},   {1, 1},   {64, 2}};
    for (const auto& [width, height] : sizes) {
        fe::RgbaImage image;
        image.width = width;
        image.height = height;
        image.pixels = fe::PixelBuffer(static_cast<std::size_t>(width) * height * 4, 0);
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            image.pixels[i] = static_cast<std::uint8_t>(i * 29 + i / 7);
        // What the cache does with a whole image: bottom row first, then the chain.
        fe::RgbaImage flipped = image;
        // Only the copy is flipped; image stays top first because its rows are pushed into the
        // stream below.
        fe::flip_rows(flipped);
        std::vector<fe::RgbaImage> expected = fe::mip_chain(std::move(flipped));
        for (auto& level : expected) fe::flip_rows(level);  // back to top first

        std::vector<std::vector<std::uint8_t>> streamed(expected.size());
        std::vector<int> next_row(expected.size(), 0);
        bool in_order = true;
        fe::MipRowStream stream(width, height, [&](int level, int row, const std::uint8_t* rgba) {
            // at() throws if the stream delivers a level that the whole-image chain lacks, before
            // the unchecked indexing that follows.
            auto& out = streamed.at(static_cast<std::size_t>(level));
            // Order is checked within each level only, so rows of different levels may come
            // interleaved. After one row out of place the flag stays false and counting stops.
            in_order = in_order && row == next_row[static_cast<std::size_t>(level)]++;
            // The pointer comes without a length, so the width of the expected level says how much
            // to copy: 37 texels are 148 bytes.
            const std::size_t bytes = static_cast<std::size_t>(expected[static_cast<std::size_t>(level)].width) * 4;
            out.insert(out.end(), rgba, rgba + bytes);
        });
        // Checked before any row is pushed, since the callback indexes by level into vectors of
        // the expected size.
        ASSERT_EQ(stream.levels(), static_cast<int>(expected.size())) << width << "x" << height;
        for (int y = 0; y < height; ++y) stream.push(image.pixels.data() + static_cast<std::size_t>(y) * width * 4);
        EXPECT_TRUE(in_order) << width << "x" << height;
        // Comparing whole vectors also catches missing or surplus rows, as the lengths would
        // differ.
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(streamed[k], std::vector<std::uint8_t>(expected[k].pixels.data(),
                                                             expected[k].pixels.data() + expected[k].pixels.size()))
                << width << "x" << height << " level " << k;
    }
}

}  // namespace
