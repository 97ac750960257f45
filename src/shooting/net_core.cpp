#include "shooting/net_core.h"

#include <vector>

namespace swish {

eng::Handle<NetCore> NetCore::share;

void NetCore::addBallCollider2Net(eng::SphereCollider* collider) {
    if (!collider) return;
    for (auto& pair : _colPair) {
        // A slot whose ball was destroyed reads empty and is free again.
        if (pair.first) continue;
        pair.first = collider;
        pair.second.reset();
        if (_net)
            _net->setSphereColliders(
                std::vector<eng::ClothSphereColliderPair>(_colPair.begin(), _colPair.end()));
        return;
    }
}

}  // namespace swish
