#pragma once
// The one way the game reaches a platform service (adverts, analytics): the service the platform
// chose, or else a local one that works offline, made on first use. Each service's .cpp
// instantiates its locator once (the members are defined out of line for that), so every module
// shares the same choice and needs only the service's interface.
#include <memory>

namespace platform {

template <class Service, class Local>
class ServiceLocator {
public:
    /// The chosen service, or the local one.
    static Service& instance();
    /// Not owned; null goes back to the local service.
    static void use(Service* service);
    static Local& local();
    /// Replaces the local service with a fresh one (a new run, for tests).
    static void resetLocal();

private:
    static Service*& chosen();
    static std::unique_ptr<Local>& localSlot();
};

template <class Service, class Local>
Service& ServiceLocator<Service, Local>::instance() {
    if (Service* c = chosen()) return *c;
    return local();
}

template <class Service, class Local>
void ServiceLocator<Service, Local>::use(Service* service) {
    chosen() = service;
}

template <class Service, class Local>
Local& ServiceLocator<Service, Local>::local() {
    auto& s = localSlot();
    if (!s) s = std::make_unique<Local>();
    return *s;
}

template <class Service, class Local>
void ServiceLocator<Service, Local>::resetLocal() {
    localSlot() = std::make_unique<Local>();
}

template <class Service, class Local>
Service*& ServiceLocator<Service, Local>::chosen() {
    static Service* c = nullptr;
    return c;
}

template <class Service, class Local>
std::unique_ptr<Local>& ServiceLocator<Service, Local>::localSlot() {
    static std::unique_ptr<Local> s;
    return s;
}

}  // namespace platform
