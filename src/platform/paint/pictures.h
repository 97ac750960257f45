#pragma once
// The table of named pictures. The engine paints no picture of any game: a game
// registers a painter for each name its materials and sprites use (a material's
// `texture`, an Image's sprite), and for each particle look; the renderer asks
// this table when it first draws a name. Registered before a renderer starts;
// read from the renderer's painting threads.
#include <functional>
#include <string>
#include <vector>

#include "platform/paint/paint.h"

namespace eng::render {

// ---- material pictures ----------------------------------------------------------------------

/// How a material's picture is painted from the material's two colours, and what
/// the material's colour does to it.
struct MaterialPicture {
    std::function<Picture(const Color& color, const Color& secondary)> paint;
    /// The material's colour multiplies the picture (a grey picture, tinted per
    /// material); otherwise the picture holds its colours and the material gives
    /// only its alpha.
    bool tinted = false;
    /// The picture takes nothing from the material's colours: one is painted for
    /// every material that names it, ahead, as soon as a renderer starts.
    bool shared = false;
};
void RegisterMaterialPicture(const std::string& name, MaterialPicture picture);
/// The shared pictures' names, in the order they were registered.
std::vector<std::string> SharedMaterialPictures();
bool MaterialPictureShared(const std::string& name);
/// Texture for a material texture name; empty for names nobody registered.
Picture MaterialTexture(const std::string& name, const Color& color, const Color& secondary);
/// True when the material's colour still tints the texture (false: the picture holds the colours).
bool MaterialTextureTinted(const std::string& name);

// ---- sprite pictures ------------------------------------------------------------------------

/// The picture of the sprite "icon_<name>" (square, `size` pixels); icons are
/// painted ahead when a renderer starts.
void RegisterIcon(const std::string& name, std::function<Picture(int size)> paint);
/// Pictures of the sprites named "<prefix>..." (a family made from the name, as a
/// ball's picture from its colours), painted when first drawn; `paint` answers
/// empty for a name it cannot make.
void RegisterSpriteFamily(const std::string& prefix,
                          std::function<Picture(const std::string& name, int size)> paint);
/// Whether `name` is drawn as a picture: an icon's or a registered family's name.
bool IsPictureSprite(const std::string& name);
/// Picture (square) of an "icon_..." sprite or of a family's; empty when unknown.
Picture SpritePicture(const std::string& name, int size);
/// The registered icons' names (without the "icon_" prefix), in the order registered.
std::vector<std::string> IconNames();

// ---- particle looks -------------------------------------------------------------------------

/// A particle's look: the colour at `p` ([-1, 1] across the cell, y up) of a cell of `cell` pixels.
using LookPainter = std::function<Color(Vec2 p, int cell)>;
/// The look of particle systems whose `look` is `index`: cell `index` of the atlas.
void RegisterParticleLook(int index, LookPainter paint);
/// Cells in the atlas (at least one: a system with no look registered draws plain squares).
int ParticleLookCount();
/// Atlas of the particle looks, one square cell per look, left to right.
Picture ParticleAtlas(int cell);

}  // namespace eng::render
