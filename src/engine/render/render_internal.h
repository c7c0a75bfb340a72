#pragma once
// Pieces shared between the renderer's own files; not for use outside engine/render.
#include <string>

#include "engine/render/material.h"

namespace eng {

// The program's source as one stage compiles it (the other stage's entry function removed).
std::string material_stage_source(const ShaderProgramInfo& info, bool vertex_stage);

}  // namespace eng
