/*
 * Puts all pages under one content rectangle and moves only that rectangle, so the pages keep the
 * places Layout gave them. current_ is the page the row is heading for, and Update eases the
 * offset towards it each frame. A drag holds Update off and writes the offset itself; its release
 * only picks a new current_ and leaves the slide to Update.
 */
#include "platform/ui/page_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/time.h"

namespace eng {

// Builds the viewport parts that are lacking and the content object. The early return keeps a
// second call from making a second row.
void PageView::Awake() {
    if (content_) return;  // SetPages may come first, while the tree is being built
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!GetComponent<RectMask>()) gameObject()->AddComponent<RectMask>();
    GameObject* c = GameObject::Create("Content", transform());
    content_ = c->AddComponent<RectTransform>();
    content_->sizeDelta = {0, 0};
}

// The result is above zero even without a rectangle or with zero width, because OnEndDrag divides
// by it.
float PageView::Spacing() const {
    if (pageSpacing > 0.f) return pageSpacing;
    auto* rt = GetComponent<RectTransform>();
    float w = rt ? rt->sizeDelta.x : 0.f;
    return w > 0.f ? w : 1.f;
}

float PageView::offset() const {
    return content_ ? content_->anchoredPosition.x : 0.f;
}

void PageView::SetOffset(float x) {
    if (content_) content_->anchoredPosition.x = x;
}

// Null entries are dropped. The return to page 0 sets current_ directly, so onPageChanged is not
// raised here.
void PageView::SetPages(const std::vector<GameObject*>& pages) {
    if (!content_) Awake();
    for (GameObject* p : pages) {
        if (!p) continue;
        p->transform()->SetParent(content_->transform(), false);
        pages_.push_back(p);
    }
    Layout();
    current_ = 0;
    SetOffset(0.f);
}

void PageView::Layout() {
    float s = Spacing();
    for (size_t i = 0; i < pages_.size(); ++i) {
        GameObject* p = pages_[i].get();
        // A page destroyed since keeps its slot, so the pages after it do not move up. With a
        // spacing of 800, page 2 sits at x = 1600.
        if (!p) continue;
        auto* rt = p->GetComponent<RectTransform>();
        if (!rt) rt = p->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {s * static_cast<float>(i), 0.f};
    }
}

void PageView::SetCurrent(int index) {
    index = pages_.empty() ? 0 : std::clamp(index, 0, pageCount() - 1);
    if (index == current_) return;
    // Stored before the event is raised, so a handler that reads currentPage() sees the new page.
    current_ = index;
    onPageChanged.Raise(index);
}

void PageView::GoToPage(int index, bool immediate) {
    SetCurrent(index);
    if (immediate) SetOffset(-Spacing() * static_cast<float>(current_));
}

void PageView::Update() {
    if (dragging_ || !content_) return;
    float target = -Spacing() * static_cast<float>(current_);
    float x = offset();
    // Unscaled time: the row settles while a game is paused too.
    float k = 1.f - std::exp(-snapRate * Time::unscaledDeltaTime);
    // The exponential makes the settling independent of frame rate. At rate 14 and 1/60 s, k is
    // about 0.21, so about a fifth of the remaining distance goes each frame.
    x += (target - x) * k;
    if (std::fabs(target - x) < 0.5f) x = target;
    SetOffset(x);
}

void PageView::OnBeginDrag(Vec2 p) {
    dragging_ = true;
    dragStartOffset_ = offset();
    dragStartX_ = p.x;
    dragStartPage_ = current_;
    samples_.clear();
    samples_.push_back({Time::unscaledTime, p.x});
}

void PageView::OnDrag(Vec2 p) {
    if (!dragging_) return;
    float x = dragStartOffset_ + (p.x - dragStartX_);
    // Past the first or the last page the row follows at a third of the finger.
    float lo = -Spacing() * static_cast<float>(std::max(pageCount() - 1, 0)), hi = 0.f;
    // With three pages 800 apart, lo is -1600, and a row pulled to -1900 is shown at -1700.
    if (x > hi) x = hi + (x - hi) / 3.f;
    if (x < lo) x = lo + (x - lo) / 3.f;
    SetOffset(x);
    samples_.push_back({Time::unscaledTime, p.x});
    // Keep the last tenth of a second: the speed at release is what makes a flick.
    while (samples_.size() > 2 && samples_.back().t - samples_.front().t > 0.1)
        samples_.erase(samples_.begin());
}

void PageView::OnEndDrag(Vec2 p) {
    if (!dragging_) return;
    // Takes in the release point while dragging_ is still set, since OnDrag ignores calls after
    // that.
    OnDrag(p);
    dragging_ = false;
    float speed = 0.f;
    if (samples_.size() >= 2) {
        double dt = samples_.back().t - samples_.front().t;
        if (dt > 1e-6) speed = static_cast<float>((samples_.back().x - samples_.front().x) / dt);
    }
    // A flick counts from the page the drag began on, however far the row has moved. The target
    // may be -1 or one past the last page; SetCurrent clamps it.
    int target;
    if (std::fabs(speed) >= flickSpeed)
        target = dragStartPage_ + (speed < 0.f ? 1 : -1);  // finger to the left: next page
    else
        target = static_cast<int>(std::lround(-offset() / Spacing()));
    SetCurrent(target);
}

}  // namespace eng
