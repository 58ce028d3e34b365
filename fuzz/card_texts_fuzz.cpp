// Feeds arbitrary bytes to the content checker as a card-text file and as a string table, and
// to the scene validator's text-asset check, which reads the same files when a scene starts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "card_text_check.h"
#include "runtime/schema/component_schema.h"

namespace {

class NullCheck : public rt::CheckContext {
public:
    void issue(rt::LoadError, std::string place, std::string detail) override {
        (void)place;
        (void)detail;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& fault : content::check_card_text("cards.txt", bytes)) (void)content::format_fault(fault);
    for (const auto& fault : content::check_string_table("strings.json", bytes)) (void)content::format_fault(fault);
    // The first half against the whole, as two languages whose answers must agree.
    (void)content::check_answers_agree({{"a.txt", bytes.substr(0, size / 2)}, {"b.txt", bytes}});
    NullCheck check;
    rt::TextAsset asset{"texts/cards.txt", std::string(bytes)};
    rt::check_text_lines(asset, content::card_count, content::card_field_count, '@', check, "texts");
    return 0;
}
