#pragma once
// Multicast events. An event starts empty, so raising it never needs a test;
// handlers run synchronously in subscription order. Subscribing or
// unsubscribing from inside a handler is safe: a raise walks a stable copy
// and skips handlers removed meanwhile.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

/// An owned subscription; ends when reset or destroyed.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& o) noexcept : disconnect_(std::exchange(o.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            reset();
            disconnect_ = std::exchange(o.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { reset(); }
    void reset() {
        if (disconnect_) std::exchange(disconnect_, nullptr)();
    }
    bool connected() const { return static_cast<bool>(disconnect_); }
    /// Lets the handler stay for the event's whole life (a button's own click
    /// handler, which dies with the button).
    void Detach() { disconnect_ = nullptr; }

private:
    std::function<void()> disconnect_;
};

template <class... Args>
class Event {
    struct Slot {
        std::function<void(Args...)> fn;
        bool alive = true;
    };
    struct Core {
        std::vector<std::shared_ptr<Slot>> slots;
    };

public:
    Event() : core_(std::make_shared<Core>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler; it stays until the returned connection ends.
    [[nodiscard]] Connection Subscribe(std::function<void(Args...)> fn) {
        auto slot = std::make_shared<Slot>(Slot{std::move(fn)});
        core_->slots.push_back(slot);
        std::weak_ptr<Core> wc = core_;
        std::weak_ptr<Slot> ws = slot;
        return Connection([wc, ws] {
            auto s = ws.lock();
            if (!s) return;
            s->alive = false;
            if (auto c = wc.lock()) {
                auto& v = c->slots;
                for (auto it = v.begin(); it != v.end(); ++it)
                    if (*it == s) {
                        v.erase(it);
                        break;
                    }
            }
        });
    }

    void Raise(Args... args) const {
        auto copy = core_->slots;
        for (auto& s : copy)
            if (s->alive) s->fn(args...);
    }
    void operator()(Args... args) const { Raise(args...); }
    size_t size() const { return core_->slots.size(); }

private:
    std::shared_ptr<Core> core_;
};

}  // namespace eng
