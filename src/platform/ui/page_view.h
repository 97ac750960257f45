#pragma once
// A paged horizontal scroll view: lays a list of pages side by side, follows
// a drag, snaps to the nearest page when released (a quick flick goes one page
// on), reports the page index whenever it changes, and can be sent to a page.
// Its own rectangle is the viewport; pages outside it are clipped.
#include <vector>

#include "platform/core/event.h"
#include "platform/ui/widgets.h"

namespace eng {

class PageView : public DragHandler {
public:
    /// Raised with the new page index when the page changes (by drag or GoToPage).
    Event<int> onPageChanged;
    /// Distance between page centres in design units; 0 = the viewport's width.
    float pageSpacing = 0.f;
    /// Release speed (design units per second) above which a drag is a flick.
    float flickSpeed = 400.f;
    /// How fast the row settles on its page: the remaining distance shrinks by this rate per
    /// second.
    float snapRate = 14.f;

    /// Moves the pages under the row (after its current ones), lays them out and shows page 0.
    void SetPages(const std::vector<GameObject*>& pages);
    const std::vector<Handle<GameObject>>& pages() const { return pages_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    int currentPage() const { return current_; }
    /// Sends the row to a page (clamped); `immediate` jumps instead of sliding.
    void GoToPage(int index, bool immediate = false);
    bool dragging() const { return dragging_; }
    /// Horizontal offset of the row: 0 shows page 0, -spacing page 1, ...
    float offset() const;

    void Awake() override;
    void Update() override;
    void OnBeginDrag(Vec2 canvasPoint) override;
    void OnDrag(Vec2 canvasPoint) override;
    void OnEndDrag(Vec2 canvasPoint) override;

private:
    float Spacing() const;
    void SetOffset(float x);
    void SetCurrent(int index);
    void Layout();

    RectTransform* content_ = nullptr;
    std::vector<Handle<GameObject>> pages_;
    int current_ = 0;
    bool dragging_ = false;
    float dragStartOffset_ = 0.f;
    float dragStartX_ = 0.f;
    int dragStartPage_ = 0;
    struct Sample {
        double t;
        float x;
    };
    std::vector<Sample> samples_;
};

}  // namespace eng
