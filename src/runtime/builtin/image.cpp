#include "runtime/builtin/image.h"

namespace rt {

void Image::describe(ComponentSchema<Image>& s) {
    s.field("color", &Image::color);
    s.custom_field(
        "texture",
        [](Image& img, const nlohmann::json& j, FieldContext& ctx) {
            if (!j.is_string()) return ctx.issue(LoadError::bad_field_type, "expected a texture path");
            img.texture = j.get<std::string>();
            if (!img.texture.empty() && !ctx.asset_exists(img.texture))
                ctx.issue(LoadError::missing_asset, "no texture \"" + img.texture + "\" under the assets folder");
        },
        [](const Image& img) { return nlohmann::json(img.texture); });
    s.field("region", &Image::region);
    s.field("rect", &Image::rect);
    s.field("anchor", &Image::anchor);
    s.field("distance", &Image::distance);
    s.field("corner_radius", &Image::corner_radius);
}

}  // namespace rt
