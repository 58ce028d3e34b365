/*
 * Binds an image's scene fields and picks which of its two pictures shows. Both texture paths go
 * through one helper, which takes a pointer to the member so that they are read, checked and
 * written alike.
 */
#include "runtime/builtin/image.h"

namespace rt {

namespace {

// A texture path field: a string naming a file under the assets folder, or "" for none.
void texture_field(ComponentSchema<Image>& s, const char* name, std::string Image::*member) {
    s.custom_field(
        name,
        [member](Image& img, const nlohmann::json& j, FieldContext& ctx) {
            if (!j.is_string()) return ctx.issue(LoadError::bad_field_type, "expected a texture path");
            img.*member = j.get<std::string>();
            // The path is already stored when a missing file is reported; an empty one skips the
            // lookup.
            if (!(img.*member).empty() && !ctx.asset_exists(img.*member))
                ctx.issue(LoadError::missing_asset, "no texture \"" + img.*member + "\" under the assets folder");
        },
        [member](const Image& img) { return nlohmann::json(img.*member); });
}

}  // namespace

void Image::describe(ComponentSchema<Image>& s) {
    s.field("color", &Image::color);
    texture_field(s, "texture", &Image::texture);
    texture_field(s, "texture_dimmed", &Image::texture_dimmed);
    s.field("region", &Image::region);
    s.field("rect", &Image::rect);
    s.field("anchor", &Image::anchor);
    s.field("distance", &Image::distance);
    s.field("corner_radius", &Image::corner_radius);
}

const std::string& Image::shown_texture() const {
    // The comparison is strict: alpha 0.49 picks the dimmed picture, 0.5 keeps the normal one.
    return !texture_dimmed.empty() && color.a < dimmed_below ? texture_dimmed : texture;
}

}  // namespace rt
