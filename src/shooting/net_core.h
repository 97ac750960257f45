#pragma once
// The hoop's net: registers each ball with the cloth so that balls deform it.
#include <array>

#include "platform/physics/cloth.h"

namespace swish {

class NetCore : public eng::Component {
public:
    static constexpr int kPairs = 10;
    static eng::Handle<NetCore> share;

    /// The balls the net reacts to; a slot is free while its first collider is empty.
    std::array<eng::ClothSphereColliderPair, kPairs> _colPair;
    /// The cloth of the net (scene-set).
    eng::Handle<eng::Cloth> _net;

    NetCore() { share = this; }

    /// Gives the ball's collider the first free slot and hands every slot to
    /// the cloth again. With all slots taken the ball passes through the net untouched.
    void addBallCollider2Net(eng::SphereCollider* collider);
};

}  // namespace swish
