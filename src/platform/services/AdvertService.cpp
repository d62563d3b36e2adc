/*
 * Emits the template's one explicit instantiation, which the header's extern declaration relies
 * on.
 */
#include "platform/services/AdvertService.h"

#include <memory>

#include "platform/services/AdvertLocal.h"

namespace platform {

template class ServiceLocator<AdvertService, LocalAdvertService>;

}  // namespace platform
