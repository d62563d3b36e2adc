/*
 * Gives a tile its model, resets the model's pose and links the tile to its ground collider. Start
 * calls Initialize, which uses the first child or takes one from BrixObjectPool; ReleaseModel
 * returns it and empties myModel, so a later Initialize can attach a model again.
 */
#include "game/tiles/core/LevelTiles.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "game/tiles/core/BrixObjectPool.h"
#include "game/tiles/core/GroundCollider.h"

namespace Brix {

void LevelTiles::Start() { Initialize(); }

void LevelTiles::Initialize() {
    engine::Transform& self = transform();
    if (!myModel) {
        if (self.childCount() > 0) {
            myModel = &self.child(0)->gameObject();
        } else if (levelTileTemplate) {
            BrixObjectPool* pool = BrixObjectPool::instance();
            if (!pool) {
                engine::Log::warning(
                    "Tile '{}' cannot take its model: there is no BrixObjectPool in the scene",
                    gameObject().path());
            } else if (engine::GameObject* model = pool->SpawnObject(levelTileTemplate)) {
                model->transform().setParent(&self, false);
                myModel = model;
            }
        }
        // Reached only when a model was just attached, so repeated calls leave a model's later
        // pose alone. The tile's own child is reset too.
        if (engine::GameObject* model = myModel.get()) {
            engine::Transform& t = model->transform();
            t.setLocalPosition(engine::Vector3(0));
            t.setLocalRotation(engine::Quaternion(1, 0, 0, 0));
            const engine::Vector3 s = t.localScale();
            // Drops any mirroring but keeps the size: a scale of (-1, 1, 2) becomes (1, 1, 2).
            t.setLocalScale(engine::Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)));
            model->setActive(true);
        }
    }
    // Runs on every call, even when the model was already attached.
    if (auto* ground = gameObject().getComponentInChildren<GroundCollider>(true))
        ground->levelTile = &gameObject();
}

void LevelTiles::ReleaseModel() {
    // Keeps the pointer locally so that myModel is empty whichever branch follows.
    engine::GameObject* model = myModel.get();
    myModel.reset();
    if (!model) return;
    if (BrixObjectPool* pool = BrixObjectPool::instance()) {
        pool->ReleaseObject(model);
    } else {
        // Nowhere to keep it: hide it so that it stops blocking and showing.
        engine::Log::warning("Tile '{}' hides its model: there is no BrixObjectPool to take it back",
                             gameObject().path());
        model->setActive(false);
    }
}

ENGINE_REGISTER(LevelTiles, "LevelTiles") {
    t.field("levelTileTemplate", &LevelTiles::levelTileTemplate);
    t.field("myModel", &LevelTiles::myModel);
    t.op("Initialize", &LevelTiles::Initialize);
    t.op("InspectorUpdate", &LevelTiles::InspectorUpdate);
}

}  // namespace Brix
