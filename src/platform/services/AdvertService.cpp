#include "platform/services/AdvertService.h"

#include <memory>

#include "platform/services/AdvertLocal.h"

namespace platform {
namespace {

std::unique_ptr<LocalAdvertService>& localSlot() {
    static std::unique_ptr<LocalAdvertService> s;
    return s;
}

AdvertService* chosen = nullptr;

}  // namespace

AdvertService& Adverts::service() { return chosen ? *chosen : local(); }

void Adverts::use(AdvertService* s) { chosen = s; }

LocalAdvertService& Adverts::local() {
    auto& s = localSlot();
    if (!s) s = std::make_unique<LocalAdvertService>();
    return *s;
}

void Adverts::resetLocal() { localSlot() = std::make_unique<LocalAdvertService>(); }

}  // namespace platform
