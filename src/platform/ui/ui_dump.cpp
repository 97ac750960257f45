/*
 * Walks the object tree under each outermost active canvas and writes one flat JSON array, parents
 * before their children. Walk adds an entry for each object that has a RectTransform, and KindOf
 * names its widget type. Rectangles are converted from design units to pixels on the way out.
 */
#include "platform/ui/ui_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/ui/widgets.h"

namespace eng {

namespace {
// The first match wins, so the order matters: an object with both a Button and an Image is
// reported as a button, not as an image.
const char* KindOf(GameObject* go) {
    if (go->GetComponent<Button>()) return "button";
    if (go->GetComponent<Toggle>()) return "toggle";
    if (go->GetComponent<Slider>()) return "slider";
    if (go->GetComponent<ScrollRect>()) return "scroll";
    if (go->GetComponent<Text>()) return "text";
    if (go->GetComponent<Image>()) return "image";
    if (go->GetComponent<Canvas>()) return "canvas";
    return "rect";
}

// Objects without a RectTransform get no entry, but their children are still visited. Inactive
// children are listed too, with "active" false.
void Walk(GameObject* go, nlohmann::ordered_json& out) {
    if (auto* rt = go->GetComponent<RectTransform>()) {
        Vec4 r = rt->CanvasRect();
        float s = Canvas::Scale();
        nlohmann::ordered_json e;
        e["name"] = go->name();
        e["kind"] = KindOf(go);
        // Scaling comes before rounding, so the values are tenths of a pixel: 12.34 becomes 12.3.
        e["rect"] = {std::round(r.x * s * 10) / 10, std::round(r.y * s * 10) / 10,
                     std::round(r.z * s * 10) / 10, std::round(r.w * s * 10) / 10};
        if (auto* t = go->GetComponent<Text>())
            e["text"] = t->PlainText();
        else if (auto* b = go->GetComponent<Button>()) {
            // A button's label is usually its child text.
            if (auto* lt = go->GetComponentInChildren<Text>(true)) e["text"] = lt->PlainText();
            (void)b;
        }
        if (auto* img = go->GetComponent<Image>(); img && img->type == Image::Type::Filled)
            e["fill"] = img->fillAmount;
        // A picture made at run time (a downloaded photo): its size in pixels.
        if (auto* img = go->GetComponent<Image>(); img && img->sprite.texture)
            e["picture"] = std::to_string(img->sprite.texture->width) + "x" +
                           std::to_string(img->sprite.texture->height);
        e["active"] = go->activeInHierarchy();
        // Stays false for elements that are not selectable, such as plain texts and images.
        bool interactable = false;
        if (auto* sel = go->GetComponent<Selectable>())
            interactable = sel->IsInteractable() && sel->enabled();
        e["interactable"] = interactable;
        out.push_back(e);
    }
    for (auto* c : go->transform()->children()) Walk(c->gameObject(), out);
}
}  // namespace

std::string DumpUiJson() {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    // A canvas nested in another one is skipped here, because the walk from the outer canvas
    // reaches it already; starting there too would list its elements twice.
    for (auto* go : AllGameObjects())
        if (go->GetComponent<Canvas>() && go->activeInHierarchy() &&
            (!go->transform()->parent() ||
             !go->transform()->parent()->gameObject()->GetComponentInParent<Canvas>()))
            Walk(go, out);
    // Texts are valid UTF-8 where they enter; a stray byte still must not fail the dump.
    return out.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eng
