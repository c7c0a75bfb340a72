// Bridges between the renderer's textures and render targets and the canvas.
#pragma once

#include "engine/canvas/canvas_image.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/render/render_target.h"
#include "engine/render/texture.h"

namespace eng {

// A texture made from an image (rows top first). `premultiplied` for pictures the canvas drew
// and that were read back. Uploads pending pixels (needs GL); a null texture gives an empty ref.
TexRef tex_ref(const TexturePtr& tex, bool premultiplied = false);
// The colour buffer of a render target the canvas (or the 3D renderer) drew into: rows bottom
// first, colours premultiplied. Resolve a multisampled target first.
TexRef tex_ref(const RenderTarget& target);
// Where the canvas draws when it draws into a render target.
CanvasTarget canvas_target(const RenderTarget& target);

}  // namespace eng
