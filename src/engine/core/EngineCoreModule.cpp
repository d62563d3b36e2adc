#include "engine/core/EngineCoreModule.h"

namespace engine {

// Defined beside their readers in engine/data.
void registerTemplateKind();
void registerPatternKind();

void registerEngineCoreModule() {
    registerTemplateKind();
    registerPatternKind();
}

}  // namespace engine
