#pragma once
// `app_title`: writes the app's name into the text element on its own object, in the edition the
// device language chooses: "Selvarine" for Spanish, "Orvanthe" for every other language, as the
// window's title and the consent screen name it. The launch scene's title carries it, so the
// first words a user sees are the name of their own edition.

#include <string>

#include "runtime/schema/component_schema.h"

namespace game {

class app_title : public rt::Component {
public:
    static void describe(rt::ComponentSchema<app_title>& s);

    /// The name shown when the device language is Spanish ("es").
    std::string spanish_title = "Selvarine";
    /// The name shown in every other language.
    std::string title = "Orvanthe";

    void awake() override;
};

}  // namespace game
