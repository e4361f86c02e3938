// A reference to a callable that returns nothing: two pointers, no
// allocation.
#pragma once

namespace solver {

template <typename Signature>
class FunctionReference;

// Calls `callable`, which the caller keeps alive for as long as the reference
// is used, with the arguments it is called with.
template <typename... Arguments>
class FunctionReference<void(Arguments...)> {
  public:
    template <typename Callable>
    explicit FunctionReference(const Callable& callable)
        : callable_(&callable), call_(&call<Callable>) {}

    void operator()(Arguments... arguments) const { call_(callable_, arguments...); }

  private:
    template <typename Callable>
    static void call(const void* callable, Arguments... arguments) {
        (*static_cast<const Callable*>(callable))(arguments...);
    }

    const void* callable_;
    void (*call_)(const void* callable, Arguments... arguments);
};

}  // namespace solver
