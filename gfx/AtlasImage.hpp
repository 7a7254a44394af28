#pragma once
// A texture image on a device: the decoded picture of a file, held as SDL textures.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Texture;

namespace gfx {

class TCustomDevice;

// A decoded picture: straight-alpha texels as 0xAARRGGBB, rows of Width texels.
struct TTexelPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Texels;

    bool Empty() const { return Texels.empty(); }
};

// The file decoded as TAtlasImage::LoadFromFile decodes it; empty when it cannot be opened or
// decoded.
TTexelPicture DecodePicture(const std::string& fileName);

enum class TAlphaFormatRequest : uint8_t { DontCare, NonPremultiplied, Premultiplied };

class TAtlasImage {
public:
    // `subscribedTextures`: the interface names it, though nothing reads it; every texture tells
    // the device before it goes.
    TAtlasImage(TCustomDevice& device, bool subscribedTextures);
    ~TAtlasImage();
    TAtlasImage(const TAtlasImage&) = delete;
    TAtlasImage& operator=(const TAtlasImage&) = delete;

    // Discards every texture, then decodes the file (format chosen by its extension) into
    // texture 0. A file that cannot be opened or decoded leaves no texture and raises nothing.
    // `alpha`: the interface names it, though nothing reads it; textures keep the file's
    // straight alpha.
    bool LoadFromFile(const std::string& fileName, TAlphaFormatRequest alpha = TAlphaFormatRequest::DontCare);

    // Discards every texture, then makes texture 0 of the picture's texels (for pictures worked out
    // from decoded ones). False, leaving no texture, when the renderer cannot make it.
    bool LoadFromPicture(const TTexelPicture& picture);

    int TextureCount() const;
    // Null for an index the image does not have.
    SDL_Texture* Texture(int index) const;
    int Width(int index) const;
    int Height(int index) const;
    // The texture's straight-alpha texels as 0xAARRGGBB, rows of Width texels, kept beside the
    // texture when the device draws with SDL's software renderer (the canvas composites from
    // them itself); null otherwise, and for an index the image does not have.
    const uint32_t* Texels(int index) const;

private:
    struct Entry;
    // Tells the device first, so that no canvas still holds a texture that is going away.
    void DiscardTextures();

    TCustomDevice& device_;
    std::vector<Entry> textures_;
};

} // namespace gfx
