#pragma once

#include <utility>

namespace tarnwick::test {

template <typename TSetter> struct TServiceSetter;
template <typename TValue> struct TServiceSetter<TValue (*)(TValue)> {
    using TService = TValue;
};

// Puts a process-wide service in place for the scope through its setter (one that returns
// what it replaces, as os::SetClock or ui::SetToolkit do) and puts the replaced one back on
// every way out of the scope, an early ASSERT included:
//   const test::TScopedService<&SetClock> clock(std::make_shared<TFixedClock>(day));
template <auto Setter> class TScopedService {
public:
    using TService = typename TServiceSetter<decltype(Setter)>::TService;

    explicit TScopedService(TService service) : previous_(Setter(std::move(service))) {}
    ~TScopedService() { Setter(std::move(previous_)); }
    TScopedService(const TScopedService&) = delete;
    TScopedService& operator=(const TScopedService&) = delete;

private:
    TService previous_;
};

} // namespace tarnwick::test
