/*
 * Turns picture files into SDL textures, or into plain texels for callers that work on the pixels
 * first. A file's bytes are read whole, decoded from memory into a surface, and then either
 * uploaded or converted to packed texels. Both loading methods empty the texture list before
 * adding at most one entry, so a failed load also loses the earlier picture. With the software
 * renderer, an entry keeps its texels beside the texture, because the canvas composites from them.
 */
#include "gfx/AtlasImage.hpp"

#include "files/RegularFile.hpp"
#include "gfx/Device.hpp"
#include "gfx/Surface.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <optional>
#include <string_view>

namespace gfx {

namespace {

// The extensions SDL2_image decodes, as the type names it takes.
constexpr std::array<std::string_view, 14> KnownExtensions = {
    "png", "bmp", "gif", "jpg", "jpeg", "tga", "tif", "tiff", "webp", "pcx", "pnm", "ppm", "xpm", "qoi"};

std::string LowerExtension(const std::string& fileName)
{
    const std::size_t dot = fileName.find_last_of('.');
    const std::size_t slash = fileName.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "maps.v2/tiles" has no extension, while
    // "maps.v2/Tiles.PNG" gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = fileName.substr(dot + 1);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF, which a plain char above 127 can become.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

bool IsKnownExtension(const std::string& ext)
{
    return std::find(KnownExtensions.begin(), KnownExtensions.end(), ext) != KnownExtensions.end();
}

// The extension decides the format; SDL2_image still checks the content of formats it can
// recognise, so a file that is not what its name says fails to decode. The file is read as map
// files are, so that an image path naming a device or a FIFO neither runs on nor blocks.
SurfacePtr DecodeFile(const std::string& fileName)
{
    const std::string ext = LowerExtension(fileName);
    if (!IsKnownExtension(ext))
        return nullptr;
    std::string reason;
    const std::optional<files::TFileBytes> bytes = files::ReadRegularFile(fileName, reason);
    // SDL takes the length as an int, so a larger file is refused before the cast below could
    // change its size.
    if (!bytes || bytes->Size > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->Data.get(), static_cast<int>(bytes->Size));
    if (!stream)
        return nullptr;
    // The 1 hands the stream over to SDL_image, which closes it even when decoding fails. The
    // stream reads straight from `bytes`, which therefore has to live until this call returns.
    return SurfacePtr(IMG_LoadTyped_RW(stream, 1, ext.c_str()));
}

// The picture's pixels as straight-alpha 0xAARRGGBB, whatever format it was decoded into.
std::vector<uint32_t> StraightTexels(SDL_Surface* picture)
{
    const SurfacePtr argb(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb)
        return {};
    std::vector<uint32_t> texels(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    for (int y = 0; y < argb->h; ++y) {
        // The pitch is in bytes and may include padding, so rows are copied one by one into a
        // packed list: at width 5, row 2 starts at texel 10.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        std::copy(row, row + argb->w, texels.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
    }
    return texels;
}

} // namespace

struct TAtlasImage::Entry {
    struct TextureDeleter {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    std::unique_ptr<SDL_Texture, TextureDeleter> Texture;
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Texels;
};

TAtlasImage::TAtlasImage(TCustomDevice& device, bool /*subscribedTextures*/) : device_(device) {}

TAtlasImage::~TAtlasImage()
{
    DiscardTextures();
}

// The device is told while the textures and texels still exist, since a canvas may draw its
// pending run from them on hearing of the release. Clearing first would leave it with dangling
// pointers.
void TAtlasImage::DiscardTextures()
{
    for (const Entry& entry : textures_)
        device_.NotifyTextureRelease(entry.Texture.get());
    textures_.clear();
}

bool TAtlasImage::LoadFromFile(const std::string& fileName, TAlphaFormatRequest /*alpha*/)
{
    DiscardTextures();
    SDL_Renderer* renderer = device_.Renderer();
    if (!renderer)
        return false;
    const SurfacePtr surface = DecodeFile(fileName);
    if (!surface)
        return false;
    // Until it joins the list, the entry alone owns its texture, so an early return frees it; no
    // canvas can have seen it yet.
    Entry entry;
    entry.Texture.reset(SDL_CreateTextureFromSurface(renderer, surface.get()));
    if (!entry.Texture)
        return false;
    SDL_SetTextureBlendMode(entry.Texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.Texture.get(), SDL_ScaleModeNearest);
    entry.Width = surface->w;
    entry.Height = surface->h;
    if (IsSoftwareRenderer(renderer)) {
        entry.Texels = StraightTexels(surface.get());
        if (entry.Texels.empty())
            return false;
    }
    textures_.push_back(std::move(entry));
    return true;
}

TTexelPicture DecodePicture(const std::string& fileName)
{
    const SurfacePtr surface = DecodeFile(fileName);
    if (!surface)
        return {};
    TTexelPicture picture;
    picture.Texels = StraightTexels(surface.get());
    // The size stays 0 by 0 when the conversion fails, so it never describes texels that are not
    // there.
    if (!picture.Texels.empty()) {
        picture.Width = surface->w;
        picture.Height = surface->h;
    }
    return picture;
}

bool TAtlasImage::LoadFromPicture(const TTexelPicture& picture)
{
    DiscardTextures();
    SDL_Renderer* renderer = device_.Renderer();
    // The upload below reads Width times Height texels from the list, so a 2 by 3 picture must
    // hold exactly 6. The product is taken in size_t to keep it out of int overflow.
    if (!renderer || picture.Empty() || picture.Width <= 0 || picture.Height <= 0 ||
        picture.Texels.size() != static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height))
        return false;
    Entry entry;
    entry.Texture.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          picture.Width, picture.Height));
    if (!entry.Texture ||
        SDL_UpdateTexture(entry.Texture.get(), nullptr, picture.Texels.data(), picture.Width * 4) != 0)
        return false;
    SDL_SetTextureBlendMode(entry.Texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.Texture.get(), SDL_ScaleModeNearest);
    entry.Width = picture.Width;
    entry.Height = picture.Height;
    if (IsSoftwareRenderer(renderer))
        entry.Texels = picture.Texels;
    textures_.push_back(std::move(entry));
    return true;
}

int TAtlasImage::TextureCount() const
{
    return static_cast<int>(textures_.size());
}

SDL_Texture* TAtlasImage::Texture(int index) const
{
    return index >= 0 && index < TextureCount() ? textures_[static_cast<std::size_t>(index)].Texture.get()
                                                : nullptr;
}

int TAtlasImage::Width(int index) const
{
    return index >= 0 && index < TextureCount() ? textures_[static_cast<std::size_t>(index)].Width : 0;
}

// The pointer is borrowed: it holds until the next load or the image's destruction.
const uint32_t* TAtlasImage::Texels(int index) const
{
    if (index < 0 || index >= TextureCount())
        return nullptr;
    const std::vector<uint32_t>& texels = textures_[static_cast<std::size_t>(index)].Texels;
    return texels.empty() ? nullptr : texels.data();
}

int TAtlasImage::Height(int index) const
{
    return index >= 0 && index < TextureCount() ? textures_[static_cast<std::size_t>(index)].Height : 0;
}

} // namespace gfx
