#pragma once
// An animator controller: parameters, layers of states with clips, the transitions between them
// and the state hooks. Read from ".controller.json" assets:
//
//   {
//     "parameters": [
//       {"name": "Walk", "type": "bool", "default": false},      // "trigger", "bool", "int", "float"
//       {"name": "Die", "type": "trigger"}
//     ],
//     "layers": [{
//       "name": "Base", "weight": 1, "defaultState": "Idle",     // default: the first state
//       "hooks": [{"type": "RandomHook", "Range": 3}],           // on the layer's state machine
//       "states": [
//         {"name": "Idle", "tag": "Locomotion", "clip": "anim/common/idle"},
//         {"name": "Walk", "clip": {"loop": true, "curves": [...]}, "speed": 1.5,
//          "speedParameter": "WalkSpeed", "loop": true,
//          "hooks": [{"type": "StepHook", "volume": 0.5}]}
//       ],
//       "transitions": [
//         {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}], "duration":
//         0.2},
//         {"from": "Walk", "to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.1},
//         {"from": "Any State", "to": "Die", "conditions": [{"parameter": "Die", "mode": "If"}]},
//         {"from": "Die", "to": "Exit", "hasExitTime": true, "exitTime": 1}
//       ]
//     }]
//   }
//
// Condition modes: "If", "IfNot" (bool, trigger); "Greater", "Less", "Equals", "NotEqual" with a
// "threshold" (int, float). A transition fires when all its conditions hold and, with hasExitTime,
// once the state's normalised time has reached exitTime (for a looping state with exitTime below 1,
// at that point of every loop or later in it). "duration" is the blend in seconds ("fixedDuration":
// false makes it a fraction of the source state's length), "offset" the normalised time the target
// starts at. "Any State" transitions are checked first, and skip the current state unless
// "canTransitionToSelf". "to": "Exit" leaves the layer's state machine and enters it again at its
// default state. A state's clip is an asset path or an inline clip; "loop" overrides the clip's.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

/// The id of a parameter, state, tag or layer name (32-bit FNV-1a), the same in every run.
constexpr int animatorHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

class Assets;
struct StateHookType;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = -1;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    static constexpr int kExit = -2;
    int from = kAnyState;  // state index in the layer, or kAnyState
    int to = 0;            // state index, or kExit
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool fixedDuration = true;
    float offset = 0;
    bool canTransitionToSelf = false;
};

struct StateHookEntry {
    const StateHookType* type = nullptr;
    std::shared_ptr<const nlohmann::json> values;  // {"type": ..., field values...}
    std::string where;                             // for messages
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;  // "Layer.State"
    std::string tag;
    int tagHash = 0;
    std::shared_ptr<const AnimationClip> clip;  // may be null: an empty state lasting 1 s
    float speed = 1;
    int speedParameter = -1;  // float parameter index multiplying the speed, or -1
    bool loop = false;
    std::vector<StateHookEntry> hooks;
    std::vector<int> transitions;  // indices into the layer's transitions, in order

    float length() const { return clip ? clip->length : 1.0f; }
};

struct AnimatorLayer {
    std::string name;
    int hash = 0;
    float weight = 1;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> anyStateTransitions;
    std::vector<StateHookEntry> hooks;

    int findState(int hash) const;
};

struct AnimatorController {
    std::string name;
    std::string file;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    int findParameter(int hash) const;

    /// Reads a controller; clip paths load through `assets` (may be null when every clip is
    /// inline). Throws DataError naming `file`.
    static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& j, const std::string& file,
                                                        Assets* assets);
};

}  // namespace engine
