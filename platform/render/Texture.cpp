// Image loading through stb_image.
#include "platform/render/Texture.h"

#include "platform/Engine.h"
#include "platform/FileBytes.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/RunStatus.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <map>
#include <mutex>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

namespace {
// Clamps, then adds a half so that the cast rounds to the nearest step where it would otherwise
// cut off: 0.5 gives 128 and not 127, and 1.0 gives 255.5, which is cut to 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Images being decoded ahead of their Read, by file.
struct Decoded {
    // The reason travels with the result, because the decoding thread has no access to the string
    // of whoever calls Read later.
    std::shared_ptr<Texture> texture;
    std::string why;
};
// Guards the map below and not the decoding: it is held just while an entry is added or taken out.
std::mutex gAheadMutex;
std::map<std::string, std::future<Decoded>>& Ahead() {
    static std::map<std::string, std::future<Decoded>> ahead;
    return ahead;
}
// Hands a waiting result to one caller and forgets it; a future that is not valid means nothing
// was prefetched. The future is moved out before the erase, since destroying one made by
// std::async would wait for its thread while the lock is held. The caller waits after the lock is
// released.
std::future<Decoded> TakeAhead(const std::string& file) {
    std::lock_guard lock(gAheadMutex);
    auto it = Ahead().find(file);
    if (it == Ahead().end()) return {};
    std::future<Decoded> f = std::move(it->second);
    Ahead().erase(it);
    return f;
}
}  // namespace

Texture::Texture(int w, int h, Color fill, TextureFormat format) {
    // A width or height below 1 becomes 1, so the texture has at least one pixel.
    const size_t count = static_cast<size_t>(std::max(w, 1)) * static_cast<size_t>(std::max(h, 1));
    if (format == TextureFormat::Coverage) {
        mWidth = std::max(w, 1);
        mHeight = std::max(h, 1);
        mFormat = format;
        // A coverage texture stores one byte per pixel, taken from the alpha; the fill's colour is
        // dropped.
        mPixels.assign(count, ToByte(fill.a));
        return;
    }
    std::vector<uint8_t> px(count * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = ToByte(fill.r);
        px[i + 1] = ToByte(fill.g);
        px[i + 2] = ToByte(fill.b);
        px[i + 3] = ToByte(fill.a);
    }
    SetPixels(std::max(w, 1), std::max(h, 1), std::move(px));
}

void Texture::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
    // New pixels no longer match a file. If either name stayed, ReleasePixelsKeptInFile or a
    // deferred decode could replace them with the file's contents.
    mDeferredFile.clear();
    mSourceFile.clear();
    mWidth = w;
    mHeight = h;
    mFormat = TextureFormat::Rgba;
    mPixels = std::move(rgba);
    // Makes the buffer fit the size whatever was passed in: missing bytes become 0 and extra ones
    // are cut, so the index sums in SetPixel and GetPixel stay inside it.
    mPixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    ++mVersion;
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    EnsurePixels();
    // Cleared after EnsurePixels and not before, because a deferred decode sets this name again.
    // With the name left in place, releasing the pixels would lose the edit.
    mSourceFile.clear();
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
    if (mFormat == TextureFormat::Coverage) {
        mPixels[at] = ToByte(c.a);
        ++mVersion;
        return;
    }
    uint8_t* p = &mPixels[at * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++mVersion;
}

Color Texture::GetPixel(int x, int y) const {
    // Reading outside the image gives transparent black, and a write there is ignored.
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return {0, 0, 0, 0};
    EnsurePixels();
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(mWidth) + static_cast<size_t>(x);
    // Coverage has no colour of its own, so it reads as white with the stored byte as alpha.
    if (mFormat == TextureFormat::Coverage) return {1, 1, 1, mPixels[at] / 255.0f};
    const uint8_t* p = &mPixels[at * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& file, std::string* why) {
    const auto bytes = FileBytes::Read(file, FileBytes::kContentLimit, why);
    return bytes ? FromBytes(*bytes, why) : nullptr;
}

std::shared_ptr<Texture> Texture::Read(const std::string& file, std::string* why) {
    if (!Engine::IsHeadless()) {
        std::shared_ptr<Texture> t;
        // If Prefetch has started on this file, its result is taken, waiting for the thread if it
        // is still at work. Otherwise the file is decoded here.
        if (std::future<Decoded> ahead = TakeAhead(file); ahead.valid()) {
            Decoded d = ahead.get();
            if (!d.texture && why) *why = std::move(d.why);
            t = std::move(d.texture);
        } else {
            t = FromFile(file, why);
        }
        // Remembers where the pixels came from, which lets ReleasePixelsKeptInFile drop them
        // later.
        if (t) t->mSourceFile = file;
        return t;
    }
    // Headless nothing is drawn: the header is read and checked, the pixels wait until asked for.
    const auto bytes = FileBytes::Read(file, FileBytes::kContentLimit, why);
    int w = 0, h = 0;
    if (!bytes || !ReadHeader(*bytes, w, h, why)) return nullptr;
    auto t = std::make_shared<Texture>();
    t->mWidth = w;
    t->mHeight = h;
    t->mDeferredFile = file;
    return t;
}

void Texture::Prefetch(const std::string& file) {
#ifndef __EMSCRIPTEN__
    // Headless, Read looks at the header alone, so pixels decoded ahead would never be collected.
    if (Engine::IsHeadless()) return;
    // The lookup and the insert share one lock, so two calls for the same file cannot both start a
    // thread. The thread itself does not take this mutex.
    std::lock_guard lock(gAheadMutex);
    if (Ahead().count(file)) return;
    Ahead().emplace(file, std::async(std::launch::async, [file] {
                        Decoded d;
                        d.texture = FromFile(file, &d.why);
                        return d;
                    }));
#else
    (void)file;
#endif
}

// Fills in pixels that Read or ReleasePixelsKeptInFile put off. It is const because the image seen
// from outside does not change, only whether its bytes are in memory.
void Texture::DecodeDeferred() const {
    const std::string file = std::move(mDeferredFile);
    mDeferredFile.clear();
    std::string why;
    auto full = FromFile(file, &why);
    // The size from the header may already have been used by callers, so a file that has changed
    // size since then is refused.
    if (full && full->mWidth == mWidth && full->mHeight == mHeight) {
        mPixels = std::move(full->mPixels);
        mSourceFile = file;
        return;
    }
    Log::Error("texture {} cannot be decoded ({}); it shows white", file, full ? "its size changed" : why);
    // The source name stays empty on this path, so the white pixels cannot be released and the
    // broken file is not decoded over and over.
    mPixels.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4, 255);
}

// Moves the file name from "loaded from" to "to be loaded", and the next DecodeDeferred moves it
// back. False means there is no file to get the pixels from, or that they are already gone.
bool Texture::ReleasePixelsKeptInFile() const {
    if (mSourceFile.empty() || !mDeferredFile.empty()) return false;
    mDeferredFile = std::move(mSourceFile);
    mSourceFile.clear();
    // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
    std::vector<uint8_t>().swap(mPixels);
    return true;
}

bool Texture::ReadHeader(std::span<const uint8_t> bytes, int& w, int& h, std::string* why) {
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // stb_image takes the length as an int, so a larger size has to be refused before the cast.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("larger than an image can be");
    int n = 0;
    // The size in the header is checked before any pixel is decoded: a few bytes may claim gigabytes.
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &w, &h, &n))
        return fail(std::string("not a readable image: ") + stbi_failure_reason());
    // The product is taken in long long, because two sides that each fit an int can overflow one
    // when multiplied.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long long>(w) * h > kMaxPixels)
        return fail("an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the game draws");
    return true;
}

std::shared_ptr<Texture> Texture::FromBytes(std::span<const uint8_t> bytes, std::string* why) {
    auto fail = [&](std::string reason) -> std::shared_ptr<Texture> {
        if (why) *why = std::move(reason);
        return nullptr;
    };
    int w = 0, h = 0, n = 0;
    if (!ReadHeader(bytes, w, h, why)) return nullptr;
    const auto* begin = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    // stb_image reserves what a PNG chunk claims before reading it: a chunk longer than the file is
    // refused before decoding, so a few hundred bytes cannot make it ask for gigabytes.
    if (bytes.size() >= 8 && std::memcmp(begin, "\x89PNG\r\n\x1a\n", 8) == 0) {
        for (size_t at = 8; at + 8 <= bytes.size();) {
            // A PNG chunk length is four bytes, highest first. The loop condition ensures that at
            // + 8 is within the file, so the subtraction below cannot wrap around.
            const size_t chunk = size_t(begin[at]) << 24 | size_t(begin[at + 1]) << 16 | size_t(begin[at + 2]) << 8 | begin[at + 3];
            if (chunk > bytes.size() - at - 8) return fail("a PNG chunk longer than the file");
            // The first chunk of a PNG holds 13 bytes, so from 8 the walk goes on to 8 + 12 + 13 =
            // 33.
            at += 12 + chunk;  // length, type, data, checksum
        }
    }
    // Images may decode on two threads at once: no flag shared between them turns the rows over (this
    // thread's own says "as in the file"); the copy below puts the bottom row first.
    stbi_set_flip_vertically_on_load_thread(0);
    // The final 4 asks for RGBA whatever the file holds; n only reports the file's own channel
    // count.
    stbi_uc* data = stbi_load_from_memory(begin, length, &w, &h, &n, 4);
    if (!data) return fail(std::string("not a readable image: ") + stbi_failure_reason());
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> px(row * static_cast<size_t>(h));
    // Copies the rows in reverse: in an image 3 high, row 0 of the texture is row 2 of the file.
    for (size_t y = 0; y < static_cast<size_t>(h); ++y) std::memcpy(&px[y * row], data + (static_cast<size_t>(h) - 1 - y) * row, row);
    stbi_image_free(data);
    auto t = std::make_shared<Texture>();
    t->SetPixels(w, h, std::move(px));
    return t;
}

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& path) {
    std::optional<std::string> file;
    // An absolute path to an existing file is used as it is. Other paths go through the resource
    // search, first as written and then with ".png" added.
    if (std::filesystem::path(path).is_absolute() && std::filesystem::is_regular_file(path)) file = path;
    else file = Paths::FindResource(path, {"", ".png"});
    if (!file) {
        RunStatus::Fail("texture not found: " + path);
        return nullptr;
    }
    std::string why;
    auto t = Read(*file, &why);
    if (!t) RunStatus::Fail(fmt::format("texture {} is damaged ({})", *file, why));
    return t;
}

std::shared_ptr<Texture> Texture::White() {
    // One texture is shared by all callers, so writing a pixel into it would show wherever it is
    // used.
    static std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, Color(1, 1, 1, 1));
    return white;
}

}  // namespace engine
