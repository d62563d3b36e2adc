#pragma once
// Surface description a renderer draws with. Material files (".mat.json") are shared by every
// renderer that names them; a renderer that changes its colour works on its own copy.
//
//   { "color": [1, 0.5, 0, 1] or "#ff8000", "emission": "#202020", "transparent": true,
//     "texture": "Dragon_Diffuse", "fog": false }
// "fog": false keeps an opaque, self-lit surface (glowing lava) its own colour at any distance.
// Every key is optional; the texture name is kept for the front end and means nothing headless.
// A material field in scene data names a material file, or writes the material in place with the
// same keys.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/FieldKinds.h"
#include "engine/math/Vector.h"

namespace engine {

struct Material {
    std::string name;
    Color color = Color::white();
    std::optional<Color> emission;
    /// Drawn after opaque surfaces with alpha blending.
    bool transparent = false;
    /// The scene's fog reaches it (opaque surfaces only can opt out).
    bool fog = true;
    std::string texture;

    /// What a renderer without a material draws with (opaque white).
    static std::shared_ptr<const Material> defaultMaterial();
    /// Reads the text of a material file; throws DataError naming `file`.
    static std::shared_ptr<Material> parse(const std::string& text, const std::string& file);
    /// Reads a material's keys; throws DataError starting with `where`.
    static std::shared_ptr<Material> fromJson(const nlohmann::json& j, const std::string& where);
    nlohmann::json toJson() const;
};

/// A material asset by path, or one written in place. A material that came from no file (made in
/// code, or a renderer's own copy) is written in place, so copies of live objects keep it.
template <>
struct FieldCodec<std::shared_ptr<const Material>> {
    static void read(const nlohmann::json& j, std::shared_ptr<const Material>& out, LoadContext& ctx);
    static nlohmann::json write(const std::shared_ptr<const Material>& m, SaveContext&);
};

}  // namespace engine
