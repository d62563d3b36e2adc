#include "game/level/CoinCollcet.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tween.h"
#include "game/common/EffectCue.h"
#include "game/level/GameController.h"
#include "game/state/GameData.h"

namespace dragon {

void CoinCollcet::OnTriggerEnter(engine::Collider& col) {
    engine::GameObject& coin = col.gameObject();
    if (coin.tag() != "Coin") return;
    // Off at once, so the coin cannot be collected twice during its flight; a contact already on
    // its way when the collider went off is refused the same way.
    auto* box = coin.getComponent<engine::BoxCollider>();
    if (box && !box->enabled()) return;
    if (box) box->setEnabled(false);
    engine::Tweens::scaleTo(coin, engine::Vector3(0), kShrinkSeconds);
    engine::Handle<engine::GameObject> flying = &coin;
    engine::Handle<CoinCollcet> self = this;
    engine::Tweens::moveTo(coin, transform().position(), kFlightSeconds).onComplete([self, flying] {
        if (auto* collector = self.get()) collector->OnComplete(flying.get());
    });
}

void CoinCollcet::OnComplete(engine::GameObject* col) {
    if (col) {
        game::EffectCue::fire(*col, "Collected", GameData::GetAudio() == 0);
        engine().destroy(col, kRemoveDelay);
    }
    if (auto* controller = GameController::Instance()) controller->SetGameCoins(1);
}

ENGINE_REGISTER(CoinCollcet, "CoinCollcet") { t.op("OnComplete", &CoinCollcet::OnComplete); }

}  // namespace dragon
